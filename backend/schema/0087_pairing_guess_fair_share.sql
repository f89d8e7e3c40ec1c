-- Wrong pairing codes spend one fixed budget of everyone together, with no exemption: an
-- established account's tries count against it like anyone's. Inside it each client address
-- and each account has a share, so that a few throwaway accounts from one address cannot spend
-- it for everyone. Whoever has spent their share, or finds the whole budget spent, pairs only
-- with their own sessions (a guess at those reveals nothing). One lock serialises the budget,
-- so concurrent guesses cannot pass it; deleting an account gives nothing back.

ALTER TABLE private.presentation_control_pair_failures
  ADD COLUMN address text NOT NULL DEFAULT '',
  ALTER COLUMN user_id DROP NOT NULL,
  DROP CONSTRAINT presentation_control_pair_failures_user_id_fkey,
  ADD CONSTRAINT presentation_control_pair_failures_user_id_fkey
    FOREIGN KEY (user_id) REFERENCES auth.users (id) ON DELETE SET NULL;
CREATE INDEX presentation_control_pair_failures_address
  ON private.presentation_control_pair_failures (address, failed_at);

DROP FUNCTION private.pair_presentation_control(uuid, bytea, text, text, int, int, interval, interval);
CREATE FUNCTION private.pair_presentation_control(person uuid, p_address text, code_hash bytea, p_device_type text,
                                                  p_display_name text, max_failures int, max_failures_per_address int,
                                                  max_failures_overall int, failure_window interval)
RETURNS jsonb LANGUAGE plpgsql SET search_path = '' AS $$
DECLARE
  pairing public.presentation_control_pairings;
  g public.presentation_control_grants;
  own_only boolean;
  since timestamptz := now() - failure_window;
BEGIN
  PERFORM pg_advisory_xact_lock(hashtext('presentation_control_pair'));
  own_only := (SELECT count(*) FROM private.presentation_control_pair_failures f WHERE f.failed_at > since)
                >= max_failures_overall
              OR (SELECT count(*) FROM private.presentation_control_pair_failures f
                  WHERE f.user_id = person AND f.failed_at > since) >= max_failures
              OR (SELECT count(*) FROM private.presentation_control_pair_failures f
                  WHERE f.address = p_address AND f.failed_at > since) >= max_failures_per_address;
  SELECT p.* INTO pairing FROM public.presentation_control_pairings p
  JOIN public.presentation_control_sessions s ON s.id = p.control_session_id
  WHERE p.code_hash = pair_presentation_control.code_hash AND p.used_at IS NULL AND p.revoked_at IS NULL
    AND p.code_expires_at > now() AND s.ended_at IS NULL AND (NOT own_only OR p.host_user_id = person)
  FOR UPDATE OF p;
  IF NOT FOUND AND own_only THEN
    RETURN jsonb_build_object('error', 'too_many_attempts');
  END IF;
  IF NOT FOUND THEN
    INSERT INTO private.presentation_control_pair_failures (user_id, address) VALUES (person, p_address);
    DELETE FROM private.presentation_control_pair_failures f WHERE f.failed_at < since;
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
