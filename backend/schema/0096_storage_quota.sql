-- What an account's stored objects take together, for the gateway's per-account quota. The
-- uploads of one account take their turn here, each counting after the one before committed,
-- so two at once cannot both fit into what is left for one.
CREATE INDEX objects_owner ON storage.objects (owner);

CREATE FUNCTION gateway.stored_bytes() RETURNS bigint
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = '' AS $$
BEGIN
  PERFORM pg_advisory_xact_lock(hashtextextended('storage quota ' || auth.uid()::text, 0));
  RETURN (SELECT coalesce(sum(o.size), 0) FROM storage.objects o WHERE o.owner = auth.uid());
END
$$;
REVOKE ALL ON FUNCTION gateway.stored_bytes() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION gateway.stored_bytes() TO authenticated;
