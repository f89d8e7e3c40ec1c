-- The live-session procedures. They run with raised rights and check the caller themselves:
-- the presenter alone codes, toggles, acknowledges, dismisses and clears; a participant alone
-- raises and lowers its own hand. A row the caller may not act on is reported as not found.

CREATE FUNCTION live_access.require_presenter(p_session_id uuid) RETURNS public.presentation_live_sessions
LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
DECLARE
  found_session public.presentation_live_sessions;
BEGIN
  SELECT * INTO found_session FROM public.presentation_live_sessions s
  WHERE s.id = p_session_id AND s.started_by = auth.uid() AND auth.uid() IS NOT NULL
  FOR NO KEY UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'live session not found' USING ERRCODE = 'P0002';
  END IF;
  RETURN found_session;
END
$$;
REVOKE ALL ON FUNCTION live_access.require_presenter(uuid) FROM PUBLIC;

CREATE FUNCTION live_access.check_device_type(p_device_type text) RETURNS void
LANGUAGE plpgsql IMMUTABLE SET search_path = '' AS $$
BEGIN
  IF p_device_type IS NOT NULL AND p_device_type NOT IN ('ios', 'macos', 'watchos', 'web') THEN
    RAISE EXCEPTION 'unknown device type' USING ERRCODE = '22023';
  END IF;
END
$$;
REVOKE ALL ON FUNCTION live_access.check_device_type(text) FROM PUBLIC;

-- Adds (or renews) the caller's participant row and answers what a viewer needs to follow.
CREATE FUNCTION live_access.admit(p_session public.presentation_live_sessions, p_device_type text) RETURNS json
LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
DECLARE
  participant uuid;
BEGIN
  INSERT INTO public.session_participants AS p (session_id, user_id, device_type, role)
  VALUES (p_session.id, auth.uid(), p_device_type,
          CASE WHEN p_session.started_by = auth.uid() THEN 'presenter' ELSE 'viewer' END)
  ON CONFLICT (session_id, user_id) DO UPDATE
    SET last_heartbeat = now(), device_type = coalesce(EXCLUDED.device_type, p.device_type)
  RETURNING p.id INTO participant;
  RETURN json_build_object(
    'session_id', p_session.id, 'participant_id', participant, 'presentation_id', p_session.presentation_id,
    'presentation_name', p_session.presentation_name, 'current_slide', p_session.current_slide,
    'total_slides', p_session.total_slides, 'is_playing', p_session.is_playing,
    'hand_raising_enabled', p_session.hand_raising_enabled, 'questions_allowed', p_session.questions_allowed,
    'hand_raising_open', p_session.hand_raising_open);
END
$$;
REVOKE ALL ON FUNCTION live_access.admit(public.presentation_live_sessions, text) FROM PUBLIC;

-- Joins by code. Every attempt is recorded and at most ten per minute are taken from one user,
-- so codes cannot be guessed. An unknown, ended or closed code answers null rather than an
-- error: a refusal would roll the record of the attempt back.
CREATE TABLE live_access.join_attempts (
  user_id uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
  attempted_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX join_attempts_user ON live_access.join_attempts (user_id, attempted_at);
ALTER TABLE live_access.join_attempts ENABLE ROW LEVEL SECURITY;
REVOKE ALL ON live_access.join_attempts FROM PUBLIC;

CREATE FUNCTION public.join_live_session(p_session_code text, p_device_type text DEFAULT NULL) RETURNS json
LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
DECLARE
  caller uuid := auth.uid();
  recent bigint;
  found_session public.presentation_live_sessions;
BEGIN
  IF caller IS NULL THEN
    RAISE EXCEPTION 'sign in to join a live session' USING ERRCODE = '42501';
  END IF;
  PERFORM live_access.check_device_type(p_device_type);
  PERFORM pg_advisory_xact_lock(hashtext('live-join'), hashtext(caller::text));
  DELETE FROM live_access.join_attempts a WHERE a.user_id = caller AND a.attempted_at < now() - interval '1 hour';
  SELECT count(*) INTO recent FROM live_access.join_attempts a
  WHERE a.user_id = caller AND a.attempted_at > now() - interval '1 minute';
  IF recent >= 10 THEN
    RAISE EXCEPTION 'too many attempts to join a live session: wait a minute' USING ERRCODE = 'P0001';
  END IF;
  INSERT INTO live_access.join_attempts (user_id) VALUES (caller);
  IF p_session_code IS NULL OR upper(p_session_code) !~ '^[2-9A-HJ-NP-Z]{6}$' THEN
    RETURN NULL;
  END IF;
  SELECT * INTO found_session FROM public.presentation_live_sessions s
  WHERE s.session_code = upper(p_session_code) AND s.ended_at IS NULL;
  IF NOT FOUND THEN
    RETURN NULL;
  END IF;
  IF NOT found_session.joining_allowed AND NOT EXISTS (
      SELECT 1 FROM public.session_participants p WHERE p.session_id = found_session.id AND p.user_id = caller) THEN
    RETURN NULL;
  END IF;
  RETURN live_access.admit(found_session, p_device_type);
END
$$;
GRANT EXECUTE ON FUNCTION public.join_live_session(text, text) TO authenticated;

-- Joins the newest running session of a presentation the caller may see.
CREATE FUNCTION public.join_live_session_by_presentation(p_presentation_id uuid, p_device_type text DEFAULT NULL)
RETURNS json LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
DECLARE
  found_session public.presentation_live_sessions;
BEGIN
  PERFORM live_access.check_device_type(p_device_type);
  IF auth.uid() IS NULL OR NOT public.can_view_presentation(p_presentation_id) THEN
    RAISE EXCEPTION 'presentation not found' USING ERRCODE = 'P0002';
  END IF;
  SELECT * INTO found_session FROM public.presentation_live_sessions s
  WHERE s.presentation_id = p_presentation_id AND s.ended_at IS NULL
  ORDER BY s.started_at DESC LIMIT 1;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'no live session is running for this presentation' USING ERRCODE = 'P0002';
  END IF;
  IF NOT found_session.joining_allowed AND NOT EXISTS (
      SELECT 1 FROM public.session_participants p WHERE p.session_id = found_session.id AND p.user_id = auth.uid()) THEN
    RAISE EXCEPTION 'joining this live session is closed' USING ERRCODE = '42501';
  END IF;
  RETURN live_access.admit(found_session, p_device_type);
END
$$;
GRANT EXECUTE ON FUNCTION public.join_live_session_by_presentation(uuid, text) TO authenticated;

-- Removes the caller's participant row and with it the caller's hands.
CREATE FUNCTION public.leave_live_session(p_session_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
BEGIN
  DELETE FROM public.session_participants p WHERE p.session_id = p_session_id AND p.user_id = auth.uid();
  IF NOT FOUND THEN
    RAISE EXCEPTION 'not a participant of this live session' USING ERRCODE = 'P0002';
  END IF;
END
$$;
GRANT EXECUTE ON FUNCTION public.leave_live_session(uuid) TO authenticated;

-- Gives the running session its code (once; later calls answer the same code).
CREATE FUNCTION public.generate_session_code(p_session_id uuid) RETURNS text
LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
DECLARE
  found_session public.presentation_live_sessions := live_access.require_presenter(p_session_id);
  alphabet constant text := '23456789ABCDEFGHJKLMNPQRSTUVWXYZ';
  candidate text;
  random_bytes bytea;
BEGIN
  IF found_session.ended_at IS NOT NULL THEN
    RAISE EXCEPTION 'the live session has ended' USING ERRCODE = 'P0001';
  END IF;
  IF found_session.session_code IS NOT NULL THEN
    RETURN found_session.session_code;
  END IF;
  PERFORM set_config('tamvelo.coding_session', p_session_id::text, true);
  FOR attempt IN 1..20 LOOP
    random_bytes := extensions.gen_random_bytes(6);
    candidate := '';
    FOR i IN 0..5 LOOP
      candidate := candidate || substr(alphabet, (get_byte(random_bytes, i) % 32) + 1, 1);
    END LOOP;
    BEGIN
      UPDATE public.presentation_live_sessions s SET session_code = candidate WHERE s.id = p_session_id;
      PERFORM set_config('tamvelo.coding_session', '', true);
      RETURN candidate;
    EXCEPTION WHEN unique_violation THEN
      NULL;
    END;
  END LOOP;
  RAISE EXCEPTION 'no free session code was found' USING ERRCODE = 'P0001';
END
$$;
GRANT EXECUTE ON FUNCTION public.generate_session_code(uuid) TO authenticated;

CREATE FUNCTION public.toggle_session_joining(p_session_id uuid, p_allowed boolean) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
BEGIN
  PERFORM live_access.require_presenter(p_session_id);
  UPDATE public.presentation_live_sessions s SET joining_allowed = coalesce(p_allowed, false), updated_at = now()
  WHERE s.id = p_session_id;
END
$$;
GRANT EXECUTE ON FUNCTION public.toggle_session_joining(uuid, boolean) TO authenticated;

CREATE FUNCTION public.toggle_hand_raising(p_session_id uuid, p_open boolean) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
BEGIN
  PERFORM live_access.require_presenter(p_session_id);
  UPDATE public.presentation_live_sessions s SET hand_raising_open = coalesce(p_open, false), updated_at = now()
  WHERE s.id = p_session_id;
END
$$;
GRANT EXECUTE ON FUNCTION public.toggle_hand_raising(uuid, boolean) TO authenticated;

-- Raises the caller's hand at the end of the queue; a hand already up is answered as it is.
-- A question is kept only where the session allows questions.
CREATE FUNCTION public.raise_hand(p_session_id uuid, p_question text DEFAULT NULL, p_device_type text DEFAULT NULL)
RETURNS json LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
DECLARE
  found_session public.presentation_live_sessions;
  participant public.session_participants;
  hand public.session_raised_hands;
  question text := nullif(btrim(p_question), '');
  name text;
BEGIN
  PERFORM live_access.check_device_type(p_device_type);
  SELECT * INTO participant FROM public.session_participants p
  WHERE p.session_id = p_session_id AND p.user_id = auth.uid() AND auth.uid() IS NOT NULL;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'not a participant of this live session' USING ERRCODE = 'P0002';
  END IF;
  -- One raise at a time per session, so positions stay distinct.
  SELECT * INTO found_session FROM public.presentation_live_sessions s WHERE s.id = p_session_id FOR NO KEY UPDATE;
  IF found_session.ended_at IS NOT NULL THEN
    RAISE EXCEPTION 'the live session has ended' USING ERRCODE = 'P0001';
  END IF;
  IF NOT found_session.hand_raising_enabled OR NOT found_session.hand_raising_open THEN
    RAISE EXCEPTION 'hand raising is closed in this live session' USING ERRCODE = 'P0001';
  END IF;
  IF length(question) > 1000 THEN
    RAISE EXCEPTION 'a question has at most 1000 characters' USING ERRCODE = '22001';
  END IF;
  IF NOT found_session.questions_allowed THEN
    question := NULL;
  END IF;
  SELECT * INTO hand FROM public.session_raised_hands h
  WHERE h.participant_id = participant.id AND h.status IN ('raised', 'acknowledged');
  IF FOUND THEN
    RETURN json_build_object('hand_id', hand.id, 'position', hand.position);
  END IF;
  SELECT left(coalesce(pr.display_name, u.raw_user_meta_data ->> 'full_name', u.raw_user_meta_data ->> 'name'), 200)
    INTO name
    FROM auth.users u LEFT JOIN public.user_profiles pr ON pr.user_id = u.id
   WHERE u.id = auth.uid();
  INSERT INTO public.session_raised_hands (session_id, participant_id, user_id, question, position, device_type, display_name)
  VALUES (p_session_id, participant.id, auth.uid(), question,
          (SELECT coalesce(max(h.position), 0) + 1 FROM public.session_raised_hands h WHERE h.session_id = p_session_id),
          p_device_type, name)
  RETURNING * INTO hand;
  RETURN json_build_object('hand_id', hand.id, 'position', hand.position);
END
$$;
GRANT EXECUTE ON FUNCTION public.raise_hand(uuid, text, text) TO authenticated;

CREATE FUNCTION public.lower_hand(p_session_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM public.session_participants p
                 WHERE p.session_id = p_session_id AND p.user_id = auth.uid()) THEN
    RAISE EXCEPTION 'not a participant of this live session' USING ERRCODE = 'P0002';
  END IF;
  DELETE FROM public.session_raised_hands h
  WHERE h.session_id = p_session_id AND h.user_id = auth.uid() AND h.status IN ('raised', 'acknowledged');
END
$$;
GRANT EXECUTE ON FUNCTION public.lower_hand(uuid) TO authenticated;

CREATE FUNCTION live_access.set_hand_status(p_hand_id uuid, p_status text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
BEGIN
  UPDATE public.session_raised_hands h
  SET status = p_status,
      acknowledged_at = CASE WHEN p_status = 'acknowledged' THEN now() ELSE h.acknowledged_at END
  WHERE h.id = p_hand_id AND EXISTS (
    SELECT 1 FROM public.presentation_live_sessions s WHERE s.id = h.session_id AND s.started_by = auth.uid())
    AND auth.uid() IS NOT NULL;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'raised hand not found' USING ERRCODE = 'P0002';
  END IF;
END
$$;
REVOKE ALL ON FUNCTION live_access.set_hand_status(uuid, text) FROM PUBLIC;

CREATE FUNCTION public.acknowledge_hand(p_hand_id uuid) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = '' AS $$
  SELECT live_access.set_hand_status(p_hand_id, 'acknowledged')
$$;
GRANT EXECUTE ON FUNCTION public.acknowledge_hand(uuid) TO authenticated;

CREATE FUNCTION public.dismiss_hand(p_hand_id uuid) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = '' AS $$
  SELECT live_access.set_hand_status(p_hand_id, 'dismissed')
$$;
GRANT EXECUTE ON FUNCTION public.dismiss_hand(uuid) TO authenticated;

CREATE FUNCTION public.clear_all_hands(p_session_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
BEGIN
  PERFORM live_access.require_presenter(p_session_id);
  DELETE FROM public.session_raised_hands h WHERE h.session_id = p_session_id;
END
$$;
GRANT EXECUTE ON FUNCTION public.clear_all_hands(uuid) TO authenticated;
