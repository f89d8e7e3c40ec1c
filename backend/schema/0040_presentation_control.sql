-- Remote control over the backend: control sessions, the grants of their controllers, the
-- pairings that let a device in with a code, and the record of handled commands. Requests never
-- write these tables directly: every change goes through a procedure below (or an edge
-- function of the gateway), which checks who the caller is. Callers read only what is theirs.

CREATE TABLE public.presentation_control_sessions (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  host_user_id uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
  presentation_id uuid REFERENCES public.presentations (id) ON DELETE SET NULL,
  live_session_id uuid,
  engine text NOT NULL CHECK (engine IN ('unknown', 'present_viewer', 'web_browser', 'google_slides', 'keynote',
                                         'powerpoint')),
  active_grant_id uuid,
  started_at timestamptz NOT NULL DEFAULT now(),
  ended_at timestamptz,
  updated_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX presentation_control_sessions_host ON public.presentation_control_sessions (host_user_id, started_at DESC);
CREATE INDEX presentation_control_sessions_presentation
  ON public.presentation_control_sessions (presentation_id, started_at DESC) WHERE ended_at IS NULL;

CREATE TABLE public.presentation_control_grants (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  control_session_id uuid NOT NULL REFERENCES public.presentation_control_sessions (id) ON DELETE CASCADE,
  principal_type text NOT NULL CHECK (principal_type IN ('host', 'co_presenter', 'paired_device')),
  user_id uuid REFERENCES auth.users (id) ON DELETE CASCADE,
  pairing_id uuid,
  granted_by uuid REFERENCES auth.users (id) ON DELETE SET NULL,
  device_type text CHECK (device_type IS NULL OR length(device_type) <= 64),
  display_name text CHECK (display_name IS NULL OR length(display_name) <= 200),
  requested_at timestamptz,
  approved_at timestamptz,
  revoked_at timestamptz,
  last_seen_at timestamptz,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX presentation_control_grants_session ON public.presentation_control_grants (control_session_id, created_at);
CREATE INDEX presentation_control_grants_user ON public.presentation_control_grants (user_id);
-- One co-presenter grant per user and session: joining again finds it.
CREATE UNIQUE INDEX presentation_control_grants_one_co_presenter
  ON public.presentation_control_grants (control_session_id, user_id) WHERE principal_type = 'co_presenter';
ALTER TABLE public.presentation_control_sessions
  ADD FOREIGN KEY (active_grant_id) REFERENCES public.presentation_control_grants (id) ON DELETE SET NULL;

-- The id of a pairing is the "sessionId" the start function answers with; the code is kept
-- only as its hash.
CREATE TABLE public.presentation_control_pairings (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  control_session_id uuid NOT NULL REFERENCES public.presentation_control_sessions (id) ON DELETE CASCADE,
  host_user_id uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
  grant_id uuid NOT NULL REFERENCES public.presentation_control_grants (id) ON DELETE CASCADE,
  code_hash bytea NOT NULL,
  code_expires_at timestamptz NOT NULL,
  used_at timestamptz,
  used_by uuid REFERENCES auth.users (id) ON DELETE SET NULL,
  revoked_at timestamptz,
  created_at timestamptz NOT NULL DEFAULT now()
);
CREATE UNIQUE INDEX presentation_control_pairings_open_code
  ON public.presentation_control_pairings (code_hash) WHERE used_at IS NULL AND revoked_at IS NULL;
CREATE INDEX presentation_control_pairings_session ON public.presentation_control_pairings (control_session_id);

CREATE TABLE public.presentation_control_events (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  control_session_id uuid NOT NULL REFERENCES public.presentation_control_sessions (id) ON DELETE CASCADE,
  grant_id uuid,
  client_request_id text NOT NULL CHECK (length(client_request_id) <= 200),
  method text NOT NULL CHECK (length(method) <= 200),
  outcome text NOT NULL CHECK (outcome IN ('accepted', 'rejected', 'executed', 'failed')),
  error_code text CHECK (error_code IS NULL OR length(error_code) <= 100),
  routing_ms bigint CHECK (routing_ms IS NULL OR routing_ms >= 0),
  created_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX presentation_control_events_session ON public.presentation_control_events (control_session_id, created_at);

-- Wrong pairing codes, counted per user to stop guessing.
CREATE TABLE private.presentation_control_pair_failures (
  user_id uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
  failed_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX presentation_control_pair_failures_user ON private.presentation_control_pair_failures (user_id, failed_at);

-- Reading: the host its sessions and everything in them, a controller its own grants.
ALTER TABLE public.presentation_control_sessions ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.presentation_control_grants ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.presentation_control_pairings ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.presentation_control_events ENABLE ROW LEVEL SECURITY;
GRANT SELECT ON public.presentation_control_sessions, public.presentation_control_grants,
  public.presentation_control_events TO authenticated;
CREATE POLICY presentation_control_sessions_host ON public.presentation_control_sessions FOR SELECT TO authenticated
  USING (host_user_id = auth.uid());
CREATE POLICY presentation_control_grants_read ON public.presentation_control_grants FOR SELECT TO authenticated
  USING (user_id = auth.uid() OR EXISTS (
    SELECT 1 FROM public.presentation_control_sessions s WHERE s.id = control_session_id AND s.host_user_id = auth.uid()));
CREATE POLICY presentation_control_events_host ON public.presentation_control_events FOR SELECT TO authenticated
  USING (EXISTS (
    SELECT 1 FROM public.presentation_control_sessions s WHERE s.id = control_session_id AND s.host_user_id = auth.uid()));

-- Helpers (no request reaches the private schema) -------------------------------------------

CREATE FUNCTION private.control_channel_topic(session_id uuid) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT 'control-' || upper(session_id::text)
$$;

CREATE FUNCTION private.require_caller() RETURNS uuid LANGUAGE plpgsql STABLE AS $$
BEGIN
  IF auth.uid() IS NULL THEN
    RAISE EXCEPTION 'not signed in' USING ERRCODE = '42501';
  END IF;
  RETURN auth.uid();
END
$$;

-- Whether a user may take part in controlling a presentation: its owner, or a recipient who
-- accepted a share in a role that controls. Shares come from their own migration; until it is
-- there only the owner may.
CREATE FUNCTION private.may_control_presentation(target uuid, person uuid) RETURNS boolean
LANGUAGE plpgsql STABLE SET search_path = '' AS $$
DECLARE
  allowed boolean := false;
BEGIN
  IF target IS NULL OR person IS NULL THEN
    RETURN false;
  END IF;
  IF EXISTS (SELECT 1 FROM public.presentations p WHERE p.id = target AND p.user_id = person AND p.deleted_at IS NULL) THEN
    RETURN true;
  END IF;
  IF to_regclass('public.presentation_shares') IS NOT NULL THEN
    EXECUTE 'SELECT EXISTS (SELECT 1 FROM public.presentation_shares s WHERE s.presentation_id = $1 '
            'AND s.shared_with_user_id = $2 AND s.accepted_at IS NOT NULL '
            'AND s.role IN (''co_presenter'', ''controller''))'
      INTO allowed USING target, person;
  END IF;
  RETURN coalesce(allowed, false);
END
$$;

CREATE FUNCTION private.control_grant_status(g public.presentation_control_grants) RETURNS jsonb
LANGUAGE sql STABLE SET search_path = '' AS $$
  SELECT jsonb_build_object(
    'control_session_id', g.control_session_id,
    'control_grant_id', g.id,
    'principal_type', g.principal_type,
    'user_id', g.user_id,
    'pairing_id', g.pairing_id,
    'display_name', g.display_name,
    'device_type', g.device_type,
    'requested_at', g.requested_at,
    'approved_at', g.approved_at,
    'revoked_at', g.revoked_at,
    'last_seen_at', g.last_seen_at,
    'is_active', g.revoked_at IS NULL AND coalesce(s.active_grant_id = g.id, false) AND s.ended_at IS NULL,
    'channel_topic', private.control_channel_topic(s.id))
  FROM public.presentation_control_sessions s WHERE s.id = g.control_session_id
$$;

CREATE FUNCTION private.join_result(g public.presentation_control_grants) RETURNS jsonb
LANGUAGE sql STABLE SET search_path = '' AS $$
  SELECT jsonb_build_object(
    'control_session_id', g.control_session_id,
    'control_grant_id', g.id,
    'principal_type', g.principal_type,
    'requested_at', g.requested_at,
    'approved_at', g.approved_at,
    'revoked_at', g.revoked_at,
    'is_active', g.revoked_at IS NULL AND coalesce(s.active_grant_id = g.id, false) AND s.ended_at IS NULL,
    'channel_topic', private.control_channel_topic(s.id))
  FROM public.presentation_control_sessions s WHERE s.id = g.control_session_id
$$;

-- A new control session of `host` with the host's own grant, which holds control at first.
CREATE FUNCTION private.open_control_session(host uuid, p_presentation_id uuid, p_live_session_id uuid, p_engine text)
RETURNS public.presentation_control_grants LANGUAGE plpgsql SET search_path = '' AS $$
DECLARE
  session public.presentation_control_sessions;
  host_grant public.presentation_control_grants;
BEGIN
  IF p_engine IS NULL OR p_engine NOT IN ('unknown', 'present_viewer', 'web_browser', 'google_slides', 'keynote',
                                          'powerpoint') THEN
    RAISE EXCEPTION 'unknown engine' USING ERRCODE = '22023';
  END IF;
  IF p_presentation_id IS NOT NULL AND NOT EXISTS (
      SELECT 1 FROM public.presentations p WHERE p.id = p_presentation_id AND p.user_id = host) THEN
    RAISE EXCEPTION 'presentation not found' USING ERRCODE = 'P0002';
  END IF;
  INSERT INTO public.presentation_control_sessions (host_user_id, presentation_id, live_session_id, engine)
  VALUES (host, p_presentation_id, p_live_session_id, p_engine) RETURNING * INTO session;
  INSERT INTO public.presentation_control_grants (control_session_id, principal_type, user_id, granted_by, approved_at)
  VALUES (session.id, 'host', host, host, now()) RETURNING * INTO host_grant;
  UPDATE public.presentation_control_sessions SET active_grant_id = host_grant.id WHERE id = session.id;
  RETURN host_grant;
END
$$;

-- Ends a session: every grant and pairing in it is revoked.
CREATE FUNCTION private.close_control_session(target uuid) RETURNS void LANGUAGE plpgsql SET search_path = '' AS $$
BEGIN
  UPDATE public.presentation_control_sessions
  SET ended_at = coalesce(ended_at, now()), active_grant_id = NULL, updated_at = now() WHERE id = target;
  UPDATE public.presentation_control_grants SET revoked_at = now(), updated_at = now()
  WHERE control_session_id = target AND revoked_at IS NULL;
  UPDATE public.presentation_control_pairings SET revoked_at = now()
  WHERE control_session_id = target AND revoked_at IS NULL;
  PERFORM realtime.reauthorize(private.control_channel_topic(target));
END
$$;

-- The grant `target` with its session locked, when the caller is that session's host.
CREATE FUNCTION private.hosted_grant(target uuid) RETURNS public.presentation_control_grants
LANGUAGE plpgsql SET search_path = '' AS $$
DECLARE
  g public.presentation_control_grants;
BEGIN
  SELECT gr.* INTO g FROM public.presentation_control_grants gr
  JOIN public.presentation_control_sessions s ON s.id = gr.control_session_id
  WHERE gr.id = target AND s.host_user_id = private.require_caller()
  FOR UPDATE OF s, gr;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'control grant not found' USING ERRCODE = 'P0002';
  END IF;
  RETURN g;
END
$$;

-- Who may use a control channel: its session's host, and users holding an approved grant that
-- is not revoked, while the session runs.
CREATE FUNCTION realtime.presentation_control_topic_allowed(topic_name text) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = '' AS $$
  SELECT auth.uid() IS NOT NULL AND EXISTS (
    SELECT 1 FROM public.presentation_control_sessions s
    WHERE private.control_channel_topic(s.id) = topic_name AND s.ended_at IS NULL
      AND (s.host_user_id = auth.uid() OR EXISTS (
        SELECT 1 FROM public.presentation_control_grants g
        WHERE g.control_session_id = s.id AND g.user_id = auth.uid()
          AND g.approved_at IS NOT NULL AND g.revoked_at IS NULL)))
$$;
GRANT EXECUTE ON FUNCTION realtime.presentation_control_topic_allowed(text) TO authenticated;
CREATE INDEX presentation_control_sessions_topic
  ON public.presentation_control_sessions (private.control_channel_topic(id));

CREATE POLICY presentation_control_topic_read ON realtime.messages FOR SELECT TO authenticated
  USING (realtime.topic() LIKE 'control-%' AND realtime.presentation_control_topic_allowed(realtime.topic()));
CREATE POLICY presentation_control_topic_send ON realtime.messages FOR INSERT TO authenticated
  WITH CHECK (realtime.topic() LIKE 'control-%' AND realtime.presentation_control_topic_allowed(realtime.topic()));

-- A grant whose approval, revocation or holder changed: the hub decides the topic's members
-- again, so a revoked controller leaves the channel at once.
CREATE FUNCTION private.presentation_control_grant_changed() RETURNS trigger
LANGUAGE plpgsql SET search_path = '' AS $$
BEGIN
  IF OLD.revoked_at IS DISTINCT FROM NEW.revoked_at OR OLD.approved_at IS DISTINCT FROM NEW.approved_at
     OR OLD.user_id IS DISTINCT FROM NEW.user_id THEN
    PERFORM realtime.reauthorize(private.control_channel_topic(NEW.control_session_id));
  END IF;
  RETURN NULL;
END
$$;
CREATE TRIGGER presentation_control_grant_changed AFTER UPDATE ON public.presentation_control_grants
  FOR EACH ROW EXECUTE FUNCTION private.presentation_control_grant_changed();
