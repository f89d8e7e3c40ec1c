-- Which rows of a table a subscriber may read is decided for many changes at once: the
-- caller's policies are put together once and evaluated over all the rows in one query.

-- The condition under which the current role's row-level security lets `command` ('SELECT'
-- or 'INSERT') touch a row of `target`, naming the row by the table's own name; 'true' for a
-- table without row-level security, NULL when the role may not at all.
CREATE FUNCTION realtime.policy_condition(target regclass, command text) RETURNS text
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  rls boolean;
  permissive text;
  restrictive text;
BEGIN
  IF command NOT IN ('SELECT', 'INSERT') THEN RAISE EXCEPTION 'unsupported command %', command; END IF;
  IF NOT has_table_privilege(target, command) THEN RETURN NULL; END IF;
  SELECT c.relrowsecurity INTO rls FROM pg_class c WHERE c.oid = target;
  IF NOT rls THEN RETURN 'true'; END IF;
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
  IF permissive IS NULL THEN RETURN NULL; END IF;
  RETURN '(' || permissive || ') AND (' || coalesce(restrictive, 'true') || ')';
END
$$;

CREATE OR REPLACE FUNCTION realtime.policy_check(target regclass, command text, row_data jsonb) RETURNS boolean
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  condition text := realtime.policy_condition(target, command);
  alias name;
  result boolean;
BEGIN
  IF condition IS NULL THEN RETURN false; END IF;
  SELECT c.relname INTO alias FROM pg_class c WHERE c.oid = target;
  EXECUTE format('SELECT EXISTS (SELECT 1 FROM jsonb_populate_record(NULL::%s, $1) AS %I WHERE %s)',
                 target, alias, condition)
    INTO result USING row_data;
  RETURN coalesce(result, false);
END
$$;

-- The positions (from 1) of the rows of the JSON array `rows_data` that the current role may
-- read as rows of `target`.
CREATE FUNCTION realtime.visible_rows(target regclass, rows_data jsonb) RETURNS int[]
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  condition text := realtime.policy_condition(target, 'SELECT');
  alias name;
  result int[];
BEGIN
  IF condition IS NULL THEN RETURN '{}'; END IF;
  SELECT c.relname INTO alias FROM pg_class c WHERE c.oid = target;
  EXECUTE format('SELECT coalesce(array_agg(_realtime_given._realtime_position::int), ''{}'') '
                 'FROM jsonb_array_elements($1) WITH ORDINALITY AS _realtime_given(_realtime_row, _realtime_position), '
                 'LATERAL jsonb_populate_record(NULL::%s, _realtime_given._realtime_row) AS %I WHERE %s',
                 target, alias, condition)
    INTO result USING rows_data;
  RETURN result;
END
$$;
GRANT EXECUTE ON FUNCTION realtime.policy_condition(regclass, text), realtime.visible_rows(regclass, jsonb)
  TO anon, authenticated;
