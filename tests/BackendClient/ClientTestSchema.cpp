#include "ClientTestSchema.h"

#include "PgConnection.h"
#include "support/BackendStandIn.h"

namespace tamvelo::test {

void installClientTestSchema() {
    auto& db = BackendStandIn::shared().database();
    if (db.exec("SELECT to_regclass('public.client_items') IS NOT NULL").text(0, 0) == QStringLiteral("t")) return;
    db.execScript(R"sql(
CREATE TABLE public.client_items (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  owner uuid NOT NULL DEFAULT auth.uid(),
  slug text NOT NULL,
  name text NOT NULL,
  score int,
  tag text,
  created_at timestamptz NOT NULL DEFAULT now(),
  UNIQUE (owner, slug));
ALTER TABLE public.client_items ENABLE ROW LEVEL SECURITY;
GRANT SELECT, INSERT, UPDATE, DELETE ON public.client_items TO authenticated;
CREATE POLICY client_items_own ON public.client_items FOR ALL TO authenticated
  USING (owner = auth.uid()) WITH CHECK (owner = auth.uid());
CREATE FUNCTION public.client_sum(p_first int, p_second int) RETURNS int LANGUAGE sql AS 'SELECT p_first + p_second';
CREATE FUNCTION public.client_fail(p_reason text) RETURNS int LANGUAGE plpgsql AS
  $$BEGIN RAISE EXCEPTION '%', p_reason USING ERRCODE = 'P0001', HINT = 'check the reason'; END$$;
CREATE FUNCTION public.client_items_scoring(p_min int) RETURNS SETOF public.client_items LANGUAGE sql STABLE AS
  'SELECT * FROM public.client_items WHERE score >= p_min ORDER BY score';
CREATE FUNCTION public.client_bad_date() RETURNS json LANGUAGE sql AS
  $$SELECT json_build_object('id', gen_random_uuid(), 'owner', gen_random_uuid(), 'slug', 's', 'name', 'n',
                             'created_at', '2024-05-01')$$;
GRANT EXECUTE ON FUNCTION public.client_sum(int, int), public.client_fail(text), public.client_items_scoring(int),
  public.client_bad_date() TO authenticated;
)sql");
}

}  // namespace tamvelo::test
