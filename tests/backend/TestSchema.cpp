#include "TestSchema.h"

#include "support/BackendStandIn.h"
#include "PgConnection.h"

namespace tamvelo::test {

void installTestSchema() {
    auto& db = BackendStandIn::shared().database();
    if (db.exec("SELECT to_regclass('public.test_items') IS NOT NULL").text(0, 0) == QStringLiteral("t")) return;
    db.execScript(R"sql(
CREATE TABLE public.test_items (
  id int PRIMARY KEY, owner uuid NOT NULL DEFAULT auth.uid(), name text NOT NULL, score int, tag text);
ALTER TABLE public.test_items ENABLE ROW LEVEL SECURITY;
GRANT SELECT, INSERT, UPDATE, DELETE ON public.test_items TO authenticated;
CREATE POLICY test_items_own ON public.test_items FOR ALL TO authenticated
  USING (owner = auth.uid()) WITH CHECK (owner = auth.uid());
CREATE TABLE public.test_notes (
  id int PRIMARY KEY, owner uuid NOT NULL DEFAULT auth.uid(), title text, tags text[], data jsonb);
ALTER TABLE public.test_notes ENABLE ROW LEVEL SECURITY;
GRANT SELECT, INSERT, UPDATE, DELETE ON public.test_notes TO authenticated;
CREATE POLICY test_notes_own ON public.test_notes FOR ALL TO authenticated
  USING (owner = auth.uid()) WITH CHECK (owner = auth.uid());
CREATE TABLE public.test_victim (x int);
INSERT INTO public.test_victim VALUES (1);
CREATE FUNCTION public.test_add(p_a int, p_b int DEFAULT 10) RETURNS int LANGUAGE sql AS 'SELECT p_a + p_b';
CREATE FUNCTION public.test_fail(p_reason text) RETURNS int LANGUAGE plpgsql AS
  $$BEGIN RAISE EXCEPTION '%', p_reason USING ERRCODE = 'P0001', HINT = 'try again'; END$$;
CREATE FUNCTION public.test_nothing() RETURNS void LANGUAGE sql AS 'SELECT';
CREATE FUNCTION public.test_items_above(p_score int) RETURNS SETOF public.test_items LANGUAGE sql STABLE AS
  'SELECT * FROM public.test_items WHERE score > p_score ORDER BY id';
CREATE FUNCTION public.test_count_ids(p_ids uuid[]) RETURNS int LANGUAGE sql AS 'SELECT cardinality(p_ids)';
CREATE FUNCTION public.test_items_bump() RETURNS TABLE (item int, new_score int) LANGUAGE sql AS
  'UPDATE public.test_items SET score = coalesce(score, 0) + 1 RETURNING id, score';
CREATE FUNCTION public.test_raise(p_state text) RETURNS int LANGUAGE plpgsql AS
  $$BEGIN RAISE EXCEPTION 'raised %', p_state USING ERRCODE = p_state; END$$;
CREATE SEQUENCE public.test_counter;
GRANT USAGE ON SEQUENCE public.test_counter TO authenticated;
CREATE FUNCTION public.test_count_up() RETURNS bigint LANGUAGE sql AS 'SELECT nextval(''public.test_counter'')';
CREATE FUNCTION public.test_stable_but_writes() RETURNS bigint LANGUAGE sql STABLE AS 'SELECT public.test_count_up()';
GRANT EXECUTE ON FUNCTION public.test_add(int, int), public.test_fail(text), public.test_nothing(),
  public.test_items_above(int), public.test_count_ids(uuid[]), public.test_items_bump(), public.test_raise(text),
  public.test_count_up(), public.test_stable_but_writes() TO authenticated;
)sql");
}

void installRealtimeTestSchema() {
    installTestSchema();
    auto& db = BackendStandIn::shared().database();
    if (db.exec("SELECT 1 FROM pg_policy WHERE polname = 'test_user_topic_read'").rows() > 0) return;
    db.execScript(R"sql(
SELECT realtime.enable_changes('public.test_items');
CREATE POLICY test_user_topic_read ON realtime.messages FOR SELECT TO authenticated
  USING (realtime.topic() = 'user-' || auth.uid()::text);
CREATE POLICY test_user_topic_send ON realtime.messages FOR INSERT TO authenticated
  WITH CHECK (realtime.topic() = 'user-' || auth.uid()::text);
CREATE POLICY test_board_read ON realtime.messages FOR SELECT TO authenticated
  USING (realtime.topic() LIKE 'board-%');
CREATE TABLE public.test_realtime_bans (user_id uuid PRIMARY KEY);
GRANT SELECT ON public.test_realtime_bans TO authenticated;
CREATE POLICY test_not_banned ON realtime.messages AS RESTRICTIVE FOR SELECT TO authenticated
  USING (NOT EXISTS (SELECT 1 FROM public.test_realtime_bans b WHERE b.user_id = auth.uid()));
)sql");
}

void clearTestItems() { BackendStandIn::shared().database().exec("DELETE FROM public.test_items"); }

}  // namespace tamvelo::test
