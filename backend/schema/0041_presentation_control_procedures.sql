-- The control procedures. Each runs with the owner's rights and checks the caller itself: the
-- host manages its sessions and their grants; a controller joins, requests, releases and
-- heart-beats only its own grant. A row the caller may not touch is reported as not found.

CREATE FUNCTION public.create_presentation_control_session(p_engine text, p_presentation_id uuid DEFAULT NULL,
                                                           p_live_session_id uuid DEFAULT NULL)
RETURNS jsonb LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
DECLARE
  host_grant public.presentation_control_grants;
BEGIN
  host_grant := private.open_control_session(private.require_caller(), p_presentation_id, p_live_session_id, p_engine);
  RETURN jsonb_build_object('control_session_id', host_grant.control_session_id, 'host_grant_id', host_grant.id,
                            'active_grant_id', host_grant.id,
                            'channel_topic', private.control_channel_topic(host_grant.control_session_id));
END
$$;

CREATE FUNCTION public.end_presentation_control_session(p_control_session_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
BEGIN
  PERFORM 1 FROM public.presentation_control_sessions s
  WHERE s.id = p_control_session_id AND s.host_user_id = private.require_caller() FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'control session not found' USING ERRCODE = 'P0002';
  END IF;
  PERFORM private.close_control_session(p_control_session_id);
END
$$;

-- Asked by the host's pairing poll with the "sessionId" of the start reply.
CREATE FUNCTION public.is_presentation_control_pairing_used(p_pairing_id uuid) RETURNS boolean
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = '' AS $$
DECLARE
  used boolean;
BEGIN
  SELECT p.used_at IS NOT NULL INTO used FROM public.presentation_control_pairings p
  WHERE p.id = p_pairing_id AND p.host_user_id = private.require_caller();
  IF NOT FOUND THEN
    RAISE EXCEPTION 'pairing not found' USING ERRCODE = 'P0002';
  END IF;
  RETURN used;
END
$$;

-- The control state of a presentation as the caller sees it. Session details only for a
-- caller who may control the presentation; the live fields come from the live audience
-- session when its migration is there.
CREATE FUNCTION public.get_presentation_control_status(p_presentation_id uuid) RETURNS jsonb
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = '' AS $$
DECLARE
  caller uuid := private.require_caller();
  may boolean := private.may_control_presentation(p_presentation_id, caller);
  session public.presentation_control_sessions;
  mine public.presentation_control_grants;
  live jsonb;
BEGIN
  IF may THEN
    SELECT s.* INTO session FROM public.presentation_control_sessions s
    WHERE s.presentation_id = p_presentation_id AND s.ended_at IS NULL ORDER BY s.started_at DESC, s.id LIMIT 1;
    IF session.id IS NOT NULL THEN
      SELECT g.* INTO mine FROM public.presentation_control_grants g
      WHERE g.control_session_id = session.id AND g.user_id = caller AND g.principal_type = 'co_presenter';
    END IF;
    IF to_regclass('public.presentation_live_sessions') IS NOT NULL THEN
      BEGIN
        EXECUTE 'SELECT jsonb_build_object(''id'', l.id, ''name'', l.presentation_name, ''slide'', l.current_slide, '
                '''total'', l.total_slides, ''playing'', l.is_playing) FROM public.presentation_live_sessions l '
                'WHERE l.presentation_id = $1 AND l.ended_at IS NULL ORDER BY l.started_at DESC LIMIT 1'
          INTO live USING p_presentation_id;
      EXCEPTION WHEN undefined_column OR undefined_table THEN
        live := NULL;
      END;
    END IF;
  END IF;
  RETURN jsonb_build_object(
    'presentation_id', p_presentation_id,
    'live_session_id', live->'id',
    'live_presentation_name', live->'name',
    'live_current_slide', live->'slide',
    'live_total_slides', live->'total',
    'live_is_playing', live->'playing',
    'control_session_id', session.id,
    'control_channel_topic', CASE WHEN session.id IS NULL THEN NULL ELSE private.control_channel_topic(session.id) END,
    'engine', session.engine,
    'active_grant_id', session.active_grant_id,
    'started_at', session.started_at,
    'updated_at', session.updated_at,
    'can_control', may,
    'my_grant_id', mine.id,
    'my_grant_principal_type', mine.principal_type,
    'my_requested_at', mine.requested_at,
    'my_approved_at', mine.approved_at,
    'my_revoked_at', mine.revoked_at,
    'my_is_active', coalesce(mine.id IS NOT NULL AND mine.revoked_at IS NULL AND session.active_grant_id = mine.id,
                             false));
END
$$;

-- One grant, for its holder or its session's host.
CREATE FUNCTION public.get_control_grant_status(p_control_grant_id uuid) RETURNS jsonb
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = '' AS $$
DECLARE
  caller uuid := private.require_caller();
  g public.presentation_control_grants;
BEGIN
  SELECT gr.* INTO g FROM public.presentation_control_grants gr
  JOIN public.presentation_control_sessions s ON s.id = gr.control_session_id
  WHERE gr.id = p_control_grant_id AND (gr.user_id = caller OR s.host_user_id = caller);
  IF NOT FOUND THEN
    RAISE EXCEPTION 'control grant not found' USING ERRCODE = 'P0002';
  END IF;
  RETURN private.control_grant_status(g);
END
$$;

CREATE FUNCTION public.list_presentation_control_grants(p_control_session_id uuid) RETURNS jsonb
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = '' AS $$
BEGIN
  PERFORM 1 FROM public.presentation_control_sessions s
  WHERE s.id = p_control_session_id AND s.host_user_id = private.require_caller();
  IF NOT FOUND THEN
    RAISE EXCEPTION 'control session not found' USING ERRCODE = 'P0002';
  END IF;
  RETURN coalesce((SELECT jsonb_agg(private.control_grant_status(g) ORDER BY g.created_at, g.id)
                   FROM public.presentation_control_grants g WHERE g.control_session_id = p_control_session_id),
                  '[]'::jsonb);
END
$$;

-- A co-presenter enters a running session: its one grant there, made on the first join. A
-- revoked grant stays revoked; joining again does not renew it.
CREATE FUNCTION public.join_control_session(p_control_session_id uuid, p_device_type text DEFAULT NULL)
RETURNS jsonb LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
DECLARE
  caller uuid := private.require_caller();
  session public.presentation_control_sessions;
  g public.presentation_control_grants;
BEGIN
  SELECT s.* INTO session FROM public.presentation_control_sessions s
  WHERE s.id = p_control_session_id AND s.ended_at IS NULL FOR UPDATE;
  IF NOT FOUND OR NOT (session.host_user_id = caller
                       OR private.may_control_presentation(session.presentation_id, caller)) THEN
    RAISE EXCEPTION 'control session not found' USING ERRCODE = 'P0002';
  END IF;
  IF session.host_user_id = caller THEN
    SELECT gr.* INTO g FROM public.presentation_control_grants gr
    WHERE gr.control_session_id = session.id AND gr.principal_type = 'host' ORDER BY gr.created_at LIMIT 1;
    RETURN private.join_result(g);
  END IF;
  IF length(p_device_type) > 64 THEN
    RAISE EXCEPTION 'device type too long' USING ERRCODE = '22023';
  END IF;
  INSERT INTO public.presentation_control_grants (control_session_id, principal_type, user_id, device_type,
                                                  display_name)
  VALUES (session.id, 'co_presenter', caller, p_device_type,
          (SELECT left(coalesce(pr.display_name, u.raw_user_meta_data->>'full_name', u.raw_user_meta_data->>'name'), 200)
           FROM auth.users u LEFT JOIN public.user_profiles pr ON pr.user_id = u.id WHERE u.id = caller))
  ON CONFLICT (control_session_id, user_id) WHERE principal_type = 'co_presenter'
  DO UPDATE SET device_type = coalesce(EXCLUDED.device_type, presentation_control_grants.device_type),
                updated_at = now()
  RETURNING * INTO g;
  RETURN private.join_result(g);
END
$$;

CREATE FUNCTION public.request_control(p_control_grant_id uuid) RETURNS jsonb
LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
DECLARE
  g public.presentation_control_grants;
BEGIN
  UPDATE public.presentation_control_grants gr
  SET requested_at = CASE WHEN gr.approved_at IS NULL THEN now() ELSE coalesce(gr.requested_at, now()) END,
      updated_at = now()
  FROM public.presentation_control_sessions s
  WHERE gr.id = p_control_grant_id AND gr.user_id = private.require_caller() AND gr.principal_type = 'co_presenter'
    AND gr.revoked_at IS NULL AND s.id = gr.control_session_id AND s.ended_at IS NULL
  RETURNING gr.* INTO g;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'control grant not found' USING ERRCODE = 'P0002';
  END IF;
  RETURN jsonb_build_object('control_session_id', g.control_session_id, 'control_grant_id', g.id,
                            'requested_at', g.requested_at);
END
$$;

-- The host hands control to a grant of its running session.
CREATE FUNCTION public.approve_control_request(p_control_session_id uuid, p_control_grant_id uuid) RETURNS jsonb
LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
DECLARE
  g public.presentation_control_grants := private.hosted_grant(p_control_grant_id);
BEGIN
  IF g.control_session_id <> p_control_session_id OR g.revoked_at IS NOT NULL
     OR EXISTS (SELECT 1 FROM public.presentation_control_sessions s WHERE s.id = g.control_session_id
                AND s.ended_at IS NOT NULL) THEN
    RAISE EXCEPTION 'control grant not found' USING ERRCODE = 'P0002';
  END IF;
  IF g.principal_type = 'co_presenter' AND g.requested_at IS NULL THEN
    RAISE EXCEPTION 'control was not requested' USING ERRCODE = '22023';
  END IF;
  UPDATE public.presentation_control_grants SET approved_at = now(), granted_by = auth.uid(), updated_at = now()
  WHERE id = g.id RETURNING * INTO g;
  UPDATE public.presentation_control_sessions SET active_grant_id = g.id, updated_at = now()
  WHERE id = g.control_session_id;
  RETURN private.join_result(g);
END
$$;

-- Gives control back, by the holder or the host. A co-presenter's grant returns to merely
-- joined (it must ask again); it no longer reaches the channel.
CREATE FUNCTION public.release_control(p_control_grant_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
DECLARE
  caller uuid := private.require_caller();
  g public.presentation_control_grants;
BEGIN
  SELECT gr.* INTO g FROM public.presentation_control_grants gr
  JOIN public.presentation_control_sessions s ON s.id = gr.control_session_id
  WHERE gr.id = p_control_grant_id AND (gr.user_id = caller OR s.host_user_id = caller)
  FOR UPDATE OF s, gr;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'control grant not found' USING ERRCODE = 'P0002';
  END IF;
  UPDATE public.presentation_control_sessions SET active_grant_id = NULL, updated_at = now()
  WHERE id = g.control_session_id AND active_grant_id = g.id;
  IF g.principal_type = 'co_presenter' THEN
    UPDATE public.presentation_control_grants SET requested_at = NULL, approved_at = NULL, updated_at = now()
    WHERE id = g.id;
  END IF;
END
$$;

CREATE FUNCTION public.revoke_control_grant(p_control_grant_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
DECLARE
  g public.presentation_control_grants := private.hosted_grant(p_control_grant_id);
BEGIN
  UPDATE public.presentation_control_sessions SET active_grant_id = NULL, updated_at = now()
  WHERE id = g.control_session_id AND active_grant_id = g.id;
  UPDATE public.presentation_control_grants SET revoked_at = coalesce(revoked_at, now()), updated_at = now()
  WHERE id = g.id;
END
$$;

CREATE FUNCTION public.heartbeat_control_grant(p_control_grant_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
BEGIN
  UPDATE public.presentation_control_grants SET last_seen_at = now()
  WHERE id = p_control_grant_id AND user_id = private.require_caller() AND revoked_at IS NULL;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'control grant not found' USING ERRCODE = 'P0002';
  END IF;
END
$$;

CREATE FUNCTION public.record_presentation_control_event(p_control_session_id uuid, p_client_request_id text,
                                                         p_method text, p_outcome text, p_grant_id uuid DEFAULT NULL,
                                                         p_error_code text DEFAULT NULL,
                                                         p_routing_ms bigint DEFAULT NULL) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
BEGIN
  PERFORM 1 FROM public.presentation_control_sessions s
  WHERE s.id = p_control_session_id AND s.host_user_id = private.require_caller();
  IF NOT FOUND THEN
    RAISE EXCEPTION 'control session not found' USING ERRCODE = 'P0002';
  END IF;
  INSERT INTO public.presentation_control_events (control_session_id, grant_id, client_request_id, method, outcome,
                                                  error_code, routing_ms)
  VALUES (p_control_session_id, p_grant_id, p_client_request_id, p_method, p_outcome, p_error_code, p_routing_ms);
END
$$;

GRANT EXECUTE ON FUNCTION
  public.create_presentation_control_session(text, uuid, uuid),
  public.end_presentation_control_session(uuid),
  public.is_presentation_control_pairing_used(uuid),
  public.get_presentation_control_status(uuid),
  public.get_control_grant_status(uuid),
  public.list_presentation_control_grants(uuid),
  public.join_control_session(uuid, text),
  public.request_control(uuid),
  public.approve_control_request(uuid, uuid),
  public.release_control(uuid),
  public.revoke_control_grant(uuid),
  public.heartbeat_control_grant(uuid),
  public.record_presentation_control_event(uuid, text, text, text, uuid, text, bigint)
TO authenticated;
