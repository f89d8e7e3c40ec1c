-- The hub decides a private channel's rights when it is joined (and again when its token is
-- renewed). A migration whose policies read rows that can change later (a grant revoked, a
-- participant removed) calls realtime.reauthorize(topic) from a trigger on those rows: the hub
-- then decides every private membership of that topic again and ends the ones now refused.
CREATE FUNCTION realtime.reauthorize(topic_name text) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT pg_notify('realtime_reauthorize', left(topic_name, 255))
$$;
