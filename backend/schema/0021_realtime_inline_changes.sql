-- A change whose announcement fits NOTIFY's payload limit travels in the announcement itself:
-- one round trip and one table write fewer per change. Larger ones still wait in
-- realtime.changes under their id. Each carries its own number, so that two equal changes of
-- one transaction are not folded into one announcement.
CREATE OR REPLACE FUNCTION realtime.capture_change() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  change_id bigint := nextval('realtime.changes_id_seq');
  announcement text;
BEGIN
  announcement := jsonb_build_object(
    'id', change_id, 'schema_name', TG_TABLE_SCHEMA, 'table_name', TG_TABLE_NAME, 'type', TG_OP,
    'record', CASE WHEN TG_OP <> 'DELETE' THEN to_jsonb(NEW) END,
    'old_record', CASE WHEN TG_OP <> 'INSERT' THEN to_jsonb(OLD) END,
    'commit_timestamp', to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.US"Z"'))::text;
  IF octet_length(announcement) <= 7900 THEN
    PERFORM pg_notify('realtime_changes', announcement);
  ELSE
    INSERT INTO realtime.changes (id, schema_name, table_name, type, record, old_record)
    VALUES (change_id, TG_TABLE_SCHEMA, TG_TABLE_NAME, TG_OP,
            CASE WHEN TG_OP <> 'DELETE' THEN to_jsonb(NEW) END,
            CASE WHEN TG_OP <> 'INSERT' THEN to_jsonb(OLD) END);
    PERFORM pg_notify('realtime_changes', change_id::text);
  END IF;
  RETURN NULL;
END
$$;
