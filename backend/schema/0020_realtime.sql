-- Realtime channels: row changes captured for the gateway's hub, the policy table that decides
-- who may join and send on private topics, and the notice that ends the realtime memberships
-- of a sign-in session when it ends.

CREATE SCHEMA realtime;
GRANT USAGE ON SCHEMA realtime TO anon, authenticated;

-- Row changes waiting for the hub, which takes (and deletes) each one when it is announced.
-- The announcement carries only the id: NOTIFY payloads are capped at 8000 bytes, rows are not.
CREATE TABLE realtime.changes (
  id bigserial PRIMARY KEY,
  schema_name text NOT NULL,
  table_name text NOT NULL,
  type text NOT NULL CHECK (type IN ('INSERT', 'UPDATE', 'DELETE')),
  record jsonb,
  old_record jsonb,
  commit_timestamp timestamptz NOT NULL DEFAULT now()
);
ALTER TABLE realtime.changes ENABLE ROW LEVEL SECURITY;
REVOKE ALL ON realtime.changes FROM PUBLIC;

CREATE FUNCTION realtime.capture_change() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  change_id bigint;
BEGIN
  INSERT INTO realtime.changes (schema_name, table_name, type, record, old_record)
  VALUES (TG_TABLE_SCHEMA, TG_TABLE_NAME, TG_OP,
          CASE WHEN TG_OP <> 'DELETE' THEN to_jsonb(NEW) END,
          CASE WHEN TG_OP <> 'INSERT' THEN to_jsonb(OLD) END)
  RETURNING id INTO change_id;
  PERFORM pg_notify('realtime_changes', change_id::text);
  RETURN NULL;
END
$$;

-- Later migrations put a table on realtime with: SELECT realtime.enable_changes('public.x');
-- Subscribers then get its inserts, updates and deletes, each only when the table's own
-- row-level security lets that subscriber read the row.
CREATE FUNCTION realtime.enable_changes(target regclass) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  EXECUTE format('DROP TRIGGER IF EXISTS realtime_capture ON %s', target);
  EXECUTE format('CREATE TRIGGER realtime_capture AFTER INSERT OR UPDATE OR DELETE ON %s '
                 'FOR EACH ROW EXECUTE FUNCTION realtime.capture_change()', target);
END
$$;

CREATE FUNCTION realtime.disable_changes(target regclass) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  EXECUTE format('DROP TRIGGER IF EXISTS realtime_capture ON %s', target);
END
$$;

-- Whether the current role (with the caller's claims set) may see `row_data` as a row of
-- `target` for `command` ('SELECT' or 'INSERT'): the table privilege, and when row-level
-- security is on, the table's policies for that role evaluated on the row. A row that no
-- longer exists (a delete) is judged as it was. Runs as the caller, so sub-queries of a
-- policy see only what the caller sees.
CREATE FUNCTION realtime.policy_check(target regclass, command text, row_data jsonb) RETURNS boolean
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  rls boolean;
  alias name;
  permissive text;
  restrictive text;
  result boolean;
BEGIN
  IF command NOT IN ('SELECT', 'INSERT') THEN RAISE EXCEPTION 'unsupported command %', command; END IF;
  IF NOT has_table_privilege(target, command) THEN RETURN false; END IF;
  SELECT c.relrowsecurity, c.relname INTO rls, alias FROM pg_class c WHERE c.oid = target;
  IF NOT rls THEN RETURN true; END IF;
  SELECT string_agg('(' || expr || ')', ' OR ') FILTER (WHERE p.polpermissive),
         string_agg('(' || expr || ')', ' AND ') FILTER (WHERE NOT p.polpermissive)
    INTO permissive, restrictive
    FROM pg_policy p,
         LATERAL (SELECT pg_get_expr(CASE WHEN command = 'SELECT' THEN p.polqual
                                          ELSE coalesce(p.polwithcheck, p.polqual) END, p.polrelid) AS expr) e
   WHERE p.polrelid = target
     AND p.polcmd IN (CASE WHEN command = 'SELECT' THEN 'r' ELSE 'a' END, '*')
     AND e.expr IS NOT NULL
     AND (0::oid = ANY (p.polroles) OR EXISTS (
           SELECT 1 FROM unnest(p.polroles) r WHERE pg_has_role(current_user, r, 'MEMBER')));
  IF permissive IS NULL THEN RETURN false; END IF;
  EXECUTE format('SELECT EXISTS (SELECT 1 FROM jsonb_populate_record(NULL::%s, $1) AS %I WHERE (%s) AND (%s))',
                 target, alias, permissive, coalesce(restrictive, 'true'))
    INTO result USING row_data;
  RETURN coalesce(result, false);
END
$$;
GRANT EXECUTE ON FUNCTION realtime.policy_check(regclass, text, jsonb) TO anon, authenticated;

-- The topic (channel name without "realtime:") whose authorization is being decided.
CREATE FUNCTION realtime.topic() RETURNS text LANGUAGE sql STABLE AS $$
  SELECT nullif(current_setting('realtime.topic', true), '')
$$;
GRANT EXECUTE ON FUNCTION realtime.topic() TO anon, authenticated;

-- Private channels: the hub asks this table's policies, as the caller and with realtime.topic()
-- set, whether a row of the topic may be read (join and receive) and inserted (send). The
-- table holds no rows; each topic family's migration adds its policies, for example:
--   CREATE POLICY x_read ON realtime.messages FOR SELECT TO authenticated
--     USING (realtime.topic() LIKE 'x-%' AND ...);
CREATE TABLE realtime.messages (
  id bigserial PRIMARY KEY,
  topic text NOT NULL,
  extension text NOT NULL DEFAULT 'broadcast',
  event text,
  payload jsonb,
  private boolean NOT NULL DEFAULT true,
  inserted_at timestamptz NOT NULL DEFAULT now()
);
ALTER TABLE realtime.messages ENABLE ROW LEVEL SECURITY;
GRANT SELECT, INSERT ON realtime.messages TO anon, authenticated;

-- A sign-in session that ends (sign-out, refresh-token reuse, account deletion) ends the
-- realtime memberships of its tokens at once.
CREATE FUNCTION realtime.announce_session_end() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF TG_OP = 'DELETE' OR (OLD.revoked_at IS NULL AND NEW.revoked_at IS NOT NULL) THEN
    PERFORM pg_notify('realtime_sessions', OLD.id::text);
  END IF;
  RETURN NULL;
END
$$;
CREATE TRIGGER realtime_session_end AFTER UPDATE OR DELETE ON auth.sessions
  FOR EACH ROW EXECUTE FUNCTION realtime.announce_session_end();

SELECT realtime.enable_changes('public.presentations');
