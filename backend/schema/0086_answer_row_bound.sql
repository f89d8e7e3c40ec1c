-- The gateway sends no row longer than its bound: libpq takes in a whole row at once, so the
-- database refuses such a row instead of handing it over. Only the gateway's own statements
-- call this; it is not a procedure of the REST area.
CREATE SCHEMA gateway;
REVOKE ALL ON SCHEMA gateway FROM PUBLIC;
GRANT USAGE ON SCHEMA gateway TO anon, authenticated;

CREATE FUNCTION gateway.row_too_large(row_bytes bigint, max_bytes bigint) RETURNS text
LANGUAGE plpgsql SET search_path = '' AS $$
BEGIN
  RAISE EXCEPTION 'A row of the answer has % bytes, more than the % bytes the gateway sends in one row',
    row_bytes, max_bytes
    USING ERRCODE = '54000', HINT = 'Select fewer or smaller columns, or split the value.';
END
$$;
REVOKE ALL ON FUNCTION gateway.row_too_large(bigint, bigint) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION gateway.row_too_large(bigint, bigint) TO anon, authenticated;
