-- Wrong pairing codes also count against the codes they were aimed at, whoever typed them, so
-- that many accounts together cannot try a code's whole space. A request names only a code,
-- so a wrong one is counted against every open code that starts with the same two digits:
-- a code ends after a few such tries, and a wrong code touches about one open code in a
-- hundred rather than all of them.

ALTER TABLE public.presentation_control_pairings
  ADD COLUMN code_prefix text CHECK (code_prefix IS NULL OR length(code_prefix) <= 8),
  ADD COLUMN failed_tries int NOT NULL DEFAULT 0;
CREATE INDEX presentation_control_pairings_open_prefix
  ON public.presentation_control_pairings (code_prefix) WHERE used_at IS NULL AND revoked_at IS NULL;

DROP FUNCTION private.start_presentation_control(uuid, uuid, uuid, text, bytea, interval);
CREATE FUNCTION private.start_presentation_control(host uuid, p_presentation_id uuid, p_live_session_id uuid,
                                                   p_engine text, code_hash bytea, code_prefix text,
                                                   valid_for interval)
RETURNS jsonb LANGUAGE plpgsql SET search_path = '' AS $$
DECLARE
  host_grant public.presentation_control_grants;
  device_grant public.presentation_control_grants;
  pairing public.presentation_control_pairings;
BEGIN
  host_grant := private.open_control_session(host, p_presentation_id, p_live_session_id, p_engine);
  INSERT INTO public.presentation_control_grants (control_session_id, principal_type, granted_by, approved_at)
  VALUES (host_grant.control_session_id, 'paired_device', host, now()) RETURNING * INTO device_grant;
  INSERT INTO public.presentation_control_pairings (control_session_id, host_user_id, grant_id, code_hash,
                                                    code_prefix, code_expires_at)
  VALUES (host_grant.control_session_id, host, device_grant.id, code_hash, code_prefix, now() + valid_for)
  RETURNING * INTO pairing;
  UPDATE public.presentation_control_grants SET pairing_id = pairing.id WHERE id = device_grant.id;
  UPDATE public.presentation_control_sessions SET active_grant_id = device_grant.id
  WHERE id = host_grant.control_session_id;
  RETURN jsonb_build_object(
    'sessionId', upper(pairing.id::text),
    'pairingId', upper(pairing.id::text),
    'controlSessionId', upper(host_grant.control_session_id::text),
    'controlGrantId', upper(device_grant.id::text),
    'expiresAt', to_char(pairing.code_expires_at AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS"Z"'),
    'channelTopic', private.control_channel_topic(host_grant.control_session_id));
END
$$;

-- A device enters a pairing code. Answers the grant it now holds, or {"error": code}: a wrong,
-- used or expired code counts as a failure of the user, and too many recent failures refuse
-- every further try for a while, right codes included; a wrong code also counts against the
-- open codes of its prefix, each ended after `max_code_tries` of them.
DROP FUNCTION private.pair_presentation_control(uuid, bytea, text, text, int, interval);
CREATE FUNCTION private.pair_presentation_control(person uuid, code_hash bytea, code_prefix text, p_device_type text,
                                                  p_display_name text, max_failures int, failure_window interval,
                                                  max_code_tries int)
RETURNS jsonb LANGUAGE plpgsql SET search_path = '' AS $$
DECLARE
  pairing public.presentation_control_pairings;
  g public.presentation_control_grants;
BEGIN
  PERFORM pg_advisory_xact_lock(hashtext('presentation_control_pair'), hashtext(person::text));
  IF (SELECT count(*) FROM private.presentation_control_pair_failures f
      WHERE f.user_id = person AND f.failed_at > now() - failure_window) >= max_failures THEN
    RETURN jsonb_build_object('error', 'too_many_attempts');
  END IF;
  SELECT p.* INTO pairing FROM public.presentation_control_pairings p
  JOIN public.presentation_control_sessions s ON s.id = p.control_session_id
  WHERE p.code_hash = pair_presentation_control.code_hash AND p.used_at IS NULL AND p.revoked_at IS NULL
    AND p.code_expires_at > now() AND s.ended_at IS NULL
  FOR UPDATE OF p;
  IF NOT FOUND THEN
    INSERT INTO private.presentation_control_pair_failures (user_id) VALUES (person);
    DELETE FROM private.presentation_control_pair_failures f WHERE f.failed_at < now() - failure_window;
    UPDATE public.presentation_control_pairings p
    SET failed_tries = p.failed_tries + 1,
        revoked_at = CASE WHEN p.failed_tries + 1 >= max_code_tries THEN now() END
    WHERE p.code_prefix = pair_presentation_control.code_prefix AND p.used_at IS NULL AND p.revoked_at IS NULL;
    RETURN jsonb_build_object('error', 'invalid_pairing_code');
  END IF;
  UPDATE public.presentation_control_pairings SET used_at = now(), used_by = person WHERE id = pairing.id;
  UPDATE public.presentation_control_grants
  SET user_id = person, device_type = left(p_device_type, 64), display_name = left(p_display_name, 200),
      last_seen_at = now(), updated_at = now()
  WHERE id = pairing.grant_id RETURNING * INTO g;
  RETURN private.join_result(g) || jsonb_build_object('pairing_id', pairing.id);
END
$$;
