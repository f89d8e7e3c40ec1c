-- Live audience sessions: the session row its presenter writes, the participants (one row per
-- joined user, written by the join procedures and touched by its own user's heartbeats) and
-- the raised hands (written by the hand procedures only). A viewer sees the session it takes
-- part in and its own participant and hand rows; the presenter sees everything of its session.
-- Clock columns (ended, heartbeat, acknowledged) always take the server's time.

-- Membership tests that the policies of the three tables share. They run with raised rights,
-- so the policies of one table do not recurse through the policies of the other, and answer
-- only about the caller. The schema is not reachable through the REST gateway.
CREATE SCHEMA live_access;
REVOKE ALL ON SCHEMA live_access FROM PUBLIC;
GRANT USAGE ON SCHEMA live_access TO authenticated;

CREATE FUNCTION public.can_view_presentation(p_presentation_id uuid) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = '' AS $$
  SELECT EXISTS (SELECT 1 FROM public.presentations p
                 WHERE p.id = p_presentation_id AND p.user_id = auth.uid() AND p.deleted_at IS NULL)
$$;
GRANT EXECUTE ON FUNCTION public.can_view_presentation(uuid) TO authenticated;

CREATE TABLE public.presentation_live_sessions (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  presentation_id uuid NOT NULL REFERENCES public.presentations (id) ON DELETE CASCADE,
  started_by uuid NOT NULL DEFAULT auth.uid() REFERENCES auth.users (id) ON DELETE CASCADE,
  current_slide bigint NOT NULL DEFAULT 1 CHECK (current_slide BETWEEN 0 AND 100000),
  is_playing boolean NOT NULL DEFAULT false,
  started_at timestamptz NOT NULL DEFAULT now(),
  ended_at timestamptz,
  updated_at timestamptz NOT NULL DEFAULT now(),
  session_code text CHECK (session_code ~ '^[2-9A-HJ-NP-Z]{6}$'),
  joining_allowed boolean NOT NULL DEFAULT true,
  presentation_name text CHECK (length(presentation_name) <= 500),
  total_slides bigint NOT NULL DEFAULT 0 CHECK (total_slides BETWEEN 0 AND 100000),
  hand_raising_enabled boolean NOT NULL DEFAULT true,
  questions_allowed boolean NOT NULL DEFAULT true,
  hand_raising_open boolean NOT NULL DEFAULT true
);
CREATE INDEX presentation_live_sessions_presentation ON public.presentation_live_sessions (presentation_id, started_at DESC);
CREATE INDEX presentation_live_sessions_started_by ON public.presentation_live_sessions (started_by);
-- A code names one running session at a time.
CREATE UNIQUE INDEX presentation_live_sessions_open_code ON public.presentation_live_sessions (session_code)
  WHERE ended_at IS NULL AND session_code IS NOT NULL;

CREATE TABLE public.session_participants (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  session_id uuid NOT NULL REFERENCES public.presentation_live_sessions (id) ON DELETE CASCADE,
  user_id uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
  device_type text CHECK (device_type IN ('ios', 'macos', 'watchos', 'web')),
  joined_at timestamptz NOT NULL DEFAULT now(),
  last_heartbeat timestamptz NOT NULL DEFAULT now(),
  role text NOT NULL DEFAULT 'viewer' CHECK (role IN ('presenter', 'viewer')),
  UNIQUE (session_id, user_id)
);
CREATE INDEX session_participants_user ON public.session_participants (user_id);

CREATE TABLE public.session_raised_hands (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  session_id uuid NOT NULL REFERENCES public.presentation_live_sessions (id) ON DELETE CASCADE,
  participant_id uuid NOT NULL REFERENCES public.session_participants (id) ON DELETE CASCADE,
  user_id uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
  question text CHECK (length(question) <= 1000),
  position bigint NOT NULL CHECK (position >= 1),
  status text NOT NULL DEFAULT 'raised' CHECK (status IN ('raised', 'acknowledged', 'dismissed')),
  device_type text CHECK (device_type IN ('ios', 'macos', 'watchos', 'web')),
  display_name text CHECK (length(display_name) <= 200),
  raised_at timestamptz NOT NULL DEFAULT now(),
  acknowledged_at timestamptz
);
CREATE INDEX session_raised_hands_session ON public.session_raised_hands (session_id, position);
CREATE INDEX session_raised_hands_participant ON public.session_raised_hands (participant_id);
-- At most one hand up (raised or acknowledged) per participant.
CREATE UNIQUE INDEX session_raised_hands_one_up ON public.session_raised_hands (participant_id)
  WHERE status IN ('raised', 'acknowledged');

CREATE FUNCTION live_access.is_presenter(p_session_id uuid) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = '' AS $$
  SELECT EXISTS (SELECT 1 FROM public.presentation_live_sessions s
                 WHERE s.id = p_session_id AND s.started_by = auth.uid())
$$;
CREATE FUNCTION live_access.is_participant(p_session_id uuid) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = '' AS $$
  SELECT EXISTS (SELECT 1 FROM public.session_participants p
                 WHERE p.session_id = p_session_id AND p.user_id = auth.uid())
$$;
REVOKE ALL ON FUNCTION live_access.is_presenter(uuid), live_access.is_participant(uuid) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION live_access.is_presenter(uuid), live_access.is_participant(uuid) TO authenticated;

ALTER TABLE public.presentation_live_sessions ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.session_participants ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.session_raised_hands ENABLE ROW LEVEL SECURITY;

GRANT SELECT, INSERT, UPDATE ON public.presentation_live_sessions TO authenticated;
CREATE POLICY live_sessions_read ON public.presentation_live_sessions FOR SELECT TO authenticated
  USING (started_by = auth.uid() OR live_access.is_participant(id));
CREATE POLICY live_sessions_create ON public.presentation_live_sessions FOR INSERT TO authenticated
  WITH CHECK (started_by = auth.uid() AND EXISTS (
    SELECT 1 FROM public.presentations p WHERE p.id = presentation_id AND p.user_id = auth.uid()));
CREATE POLICY live_sessions_change ON public.presentation_live_sessions FOR UPDATE TO authenticated
  USING (started_by = auth.uid()) WITH CHECK (started_by = auth.uid());

GRANT SELECT, UPDATE (last_heartbeat) ON public.session_participants TO authenticated;
CREATE POLICY session_participants_read ON public.session_participants FOR SELECT TO authenticated
  USING (user_id = auth.uid() OR live_access.is_presenter(session_id));
CREATE POLICY session_participants_heartbeat ON public.session_participants FOR UPDATE TO authenticated
  USING (user_id = auth.uid()) WITH CHECK (user_id = auth.uid());

GRANT SELECT ON public.session_raised_hands TO authenticated;
CREATE POLICY session_raised_hands_read ON public.session_raised_hands FOR SELECT TO authenticated
  USING (user_id = auth.uid() OR live_access.is_presenter(session_id));

-- Requests write only what a presenter may change; the identity, the code and the clocks are
-- the server's. An end time, once set, stays set (a second end moves it to the later now).
CREATE FUNCTION public.presentation_live_sessions_server_columns() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF current_user NOT IN ('anon', 'authenticated') THEN
    RETURN NEW;
  END IF;
  IF TG_OP = 'INSERT' THEN
    NEW.started_at := now();
    NEW.ended_at := NULL;
    NEW.session_code := NULL;
    NEW.hand_raising_open := NEW.hand_raising_enabled;
  ELSE
    NEW.id := OLD.id;
    NEW.presentation_id := OLD.presentation_id;
    NEW.started_by := OLD.started_by;
    NEW.started_at := OLD.started_at;
    IF current_setting('tamvelo.coding_session', true) IS DISTINCT FROM NEW.id::text THEN
      NEW.session_code := OLD.session_code;
    END IF;
    IF NEW.ended_at IS NULL THEN
      NEW.ended_at := OLD.ended_at;
    ELSIF NEW.ended_at IS DISTINCT FROM OLD.ended_at THEN
      NEW.ended_at := now();
    END IF;
  END IF;
  NEW.updated_at := now();
  RETURN NEW;
END
$$;
GRANT EXECUTE ON FUNCTION public.presentation_live_sessions_server_columns() TO authenticated;
CREATE TRIGGER presentation_live_sessions_server_columns BEFORE INSERT OR UPDATE ON public.presentation_live_sessions
  FOR EACH ROW EXECUTE FUNCTION public.presentation_live_sessions_server_columns();

-- A heartbeat is the server's time, whatever the client sent.
CREATE FUNCTION public.session_participants_heartbeat_time() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF current_user IN ('anon', 'authenticated') THEN
    NEW.last_heartbeat := now();
  END IF;
  RETURN NEW;
END
$$;
GRANT EXECUTE ON FUNCTION public.session_participants_heartbeat_time() TO authenticated;
CREATE TRIGGER session_participants_heartbeat_time BEFORE UPDATE ON public.session_participants
  FOR EACH ROW EXECUTE FUNCTION public.session_participants_heartbeat_time();

SELECT realtime.enable_changes('public.presentation_live_sessions');
SELECT realtime.enable_changes('public.session_participants');
SELECT realtime.enable_changes('public.session_raised_hands');

-- Private topics "session-", "participants-" and "hands-" followed by the session id in upper
-- case: read by the session's presenter and participants; nobody sends on them.
CREATE FUNCTION live_access.can_follow_topic(p_topic text) RETURNS boolean
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = '' AS $$
DECLARE
  parts text[] := regexp_match(p_topic,
    '^(?:session|participants|hands)-([0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})$');
  session uuid;
BEGIN
  IF parts IS NULL OR auth.uid() IS NULL THEN
    RETURN false;
  END IF;
  session := parts[1]::uuid;
  RETURN EXISTS (SELECT 1 FROM public.presentation_live_sessions s WHERE s.id = session AND s.started_by = auth.uid())
      OR EXISTS (SELECT 1 FROM public.session_participants p WHERE p.session_id = session AND p.user_id = auth.uid());
END
$$;
REVOKE ALL ON FUNCTION live_access.can_follow_topic(text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION live_access.can_follow_topic(text) TO authenticated;
CREATE POLICY live_session_topics_read ON realtime.messages FOR SELECT TO authenticated
  USING (live_access.can_follow_topic(realtime.topic()));

-- A participant who leaves (or is removed) loses the session's topics at once.
CREATE FUNCTION public.session_participants_reauthorize() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  id_text text := upper(OLD.session_id::text);
BEGIN
  PERFORM realtime.reauthorize('session-' || id_text);
  PERFORM realtime.reauthorize('participants-' || id_text);
  PERFORM realtime.reauthorize('hands-' || id_text);
  RETURN NULL;
END
$$;
CREATE TRIGGER session_participants_reauthorize AFTER DELETE ON public.session_participants
  FOR EACH ROW EXECUTE FUNCTION public.session_participants_reauthorize();
