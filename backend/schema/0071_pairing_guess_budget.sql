-- Wrong pairing codes no longer count against the open codes that share their first digits:
-- that let strangers end every host's code. Instead every wrong code, whoever typed it, spends
-- one budget of all users together. While that budget is spent a code is matched only against
-- the caller's own sessions, which a guess cannot reveal, unless the caller's account is an
-- established one (older than a new account made for the attack) without a wrong code in the
-- window: such a caller still pairs with another host's code, and a wrong code spends their
-- one try. The budget keeps a whole-space search of the six digits out of reach however many
-- new accounts take part, and nobody's code ends before its host ends it.

DROP INDEX public.presentation_control_pairings_open_prefix;
ALTER TABLE public.presentation_control_pairings DROP COLUMN code_prefix, DROP COLUMN failed_tries;
CREATE INDEX presentation_control_pair_failures_time ON private.presentation_control_pair_failures (failed_at);

DROP FUNCTION private.start_presentation_control(uuid, uuid, uuid, text, bytea, text, interval);
CREATE FUNCTION private.start_presentation_control(host uuid, p_presentation_id uuid, p_live_session_id uuid,
                                                   p_engine text, code_hash bytea, valid_for interval)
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
                                                    code_expires_at)
  VALUES (host_grant.control_session_id, host, device_grant.id, code_hash, now() + valid_for) RETURNING * INTO pairing;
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
-- used or expired code counts as a failure of the user and of everyone together; too many
-- recent failures of the user refuse every further try for a while, right codes included, and
-- too many of everyone together refuse every code but those of the caller's own sessions,
-- except to an established account without a failure in the window.
DROP FUNCTION private.pair_presentation_control(uuid, bytea, text, text, text, int, interval, int);
CREATE FUNCTION private.pair_presentation_control(person uuid, code_hash bytea, p_device_type text,
                                                  p_display_name text, max_failures int, max_failures_overall int,
                                                  failure_window interval, established_after interval)
RETURNS jsonb LANGUAGE plpgsql SET search_path = '' AS $$
DECLARE
  pairing public.presentation_control_pairings;
  g public.presentation_control_grants;
  own_only boolean;
BEGIN
  PERFORM pg_advisory_xact_lock(hashtext('presentation_control_pair'), hashtext(person::text));
  IF (SELECT count(*) FROM private.presentation_control_pair_failures f
      WHERE f.user_id = person AND f.failed_at > now() - failure_window) >= max_failures THEN
    RETURN jsonb_build_object('error', 'too_many_attempts');
  END IF;
  own_only := (SELECT count(*) FROM private.presentation_control_pair_failures f
               WHERE f.failed_at > now() - failure_window) >= max_failures_overall
              AND (EXISTS (SELECT 1 FROM private.presentation_control_pair_failures f
                           WHERE f.user_id = person AND f.failed_at > now() - failure_window)
                   OR NOT EXISTS (SELECT 1 FROM auth.users u
                                  WHERE u.id = person AND u.created_at < now() - established_after));
  SELECT p.* INTO pairing FROM public.presentation_control_pairings p
  JOIN public.presentation_control_sessions s ON s.id = p.control_session_id
  WHERE p.code_hash = pair_presentation_control.code_hash AND p.used_at IS NULL AND p.revoked_at IS NULL
    AND p.code_expires_at > now() AND s.ended_at IS NULL AND (NOT own_only OR p.host_user_id = person)
  FOR UPDATE OF p;
  IF NOT FOUND AND own_only THEN
    RETURN jsonb_build_object('error', 'too_many_attempts');
  END IF;
  IF NOT FOUND THEN
    INSERT INTO private.presentation_control_pair_failures (user_id) VALUES (person);
    DELETE FROM private.presentation_control_pair_failures f WHERE f.failed_at < now() - failure_window;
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
