-- Control follows the right to it. One controller holds an approval at a time: approving a
-- grant takes the approval of every other controller of the session (and with it their place
-- on the channel). A co-presenter reaches the channel only while their share still lets them
-- control the deck, and losing that share revokes their grants at once.

-- The host hands control to a grant of its running session; the controllers approved before
-- go back to merely joined.
CREATE OR REPLACE FUNCTION public.approve_control_request(p_control_session_id uuid, p_control_grant_id uuid)
RETURNS jsonb LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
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
  UPDATE public.presentation_control_grants o
  SET approved_at = NULL,
      requested_at = CASE WHEN o.principal_type = 'co_presenter' THEN NULL ELSE o.requested_at END,
      updated_at = now()
  WHERE o.control_session_id = g.control_session_id AND o.id <> g.id AND o.principal_type <> 'host'
    AND o.approved_at IS NOT NULL;
  UPDATE public.presentation_control_grants SET approved_at = now(), granted_by = auth.uid(), updated_at = now()
  WHERE id = g.id RETURNING * INTO g;
  UPDATE public.presentation_control_sessions SET active_grant_id = g.id, updated_at = now()
  WHERE id = g.control_session_id;
  RETURN private.join_result(g);
END
$$;

-- Who may use a control channel: its session's host, and users holding an approved grant that
-- is not revoked, while the session runs; a co-presenter only while a share still lets them
-- control the deck.
CREATE OR REPLACE FUNCTION realtime.presentation_control_topic_allowed(topic_name text) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = '' AS $$
  SELECT auth.uid() IS NOT NULL AND EXISTS (
    SELECT 1 FROM public.presentation_control_sessions s
    WHERE private.control_channel_topic(s.id) = topic_name AND s.ended_at IS NULL
      AND (s.host_user_id = auth.uid() OR EXISTS (
        SELECT 1 FROM public.presentation_control_grants g
        WHERE g.control_session_id = s.id AND g.user_id = auth.uid()
          AND g.approved_at IS NOT NULL AND g.revoked_at IS NULL
          AND (g.principal_type <> 'co_presenter' OR private.may_control_presentation(s.presentation_id, g.user_id)))))
$$;

-- A share removed, or changed so that it no longer controls: the person's co-presenter grants
-- in the deck's running sessions are revoked (which also puts them off the channels).
CREATE FUNCTION private.revoke_control_without_share() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
BEGIN
  IF private.may_control_presentation(OLD.presentation_id, OLD.shared_with_user_id) THEN
    RETURN NULL;
  END IF;
  UPDATE public.presentation_control_sessions s SET active_grant_id = NULL, updated_at = now()
  FROM public.presentation_control_grants g
  WHERE s.presentation_id = OLD.presentation_id AND g.id = s.active_grant_id
    AND g.principal_type = 'co_presenter' AND g.user_id = OLD.shared_with_user_id;
  UPDATE public.presentation_control_grants g SET revoked_at = now(), updated_at = now()
  FROM public.presentation_control_sessions s
  WHERE s.id = g.control_session_id AND s.presentation_id = OLD.presentation_id
    AND g.principal_type = 'co_presenter' AND g.user_id = OLD.shared_with_user_id AND g.revoked_at IS NULL;
  RETURN NULL;
END
$$;
CREATE TRIGGER presentation_shares_revoke_control AFTER DELETE OR UPDATE OF role, accepted_at
  ON public.presentation_shares FOR EACH ROW EXECUTE FUNCTION private.revoke_control_without_share();
