-- A controller may read the row of a control session it holds a grant in: it learns the host,
-- the only member whose notices, answers and revokes it obeys on the session's channel.
CREATE FUNCTION realtime.presentation_control_session_member(target uuid) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = '' AS $$
  SELECT EXISTS (SELECT 1 FROM public.presentation_control_grants g
                 WHERE g.control_session_id = target AND g.user_id = auth.uid())
$$;
GRANT EXECUTE ON FUNCTION realtime.presentation_control_session_member(uuid) TO authenticated;
CREATE POLICY presentation_control_sessions_member ON public.presentation_control_sessions FOR SELECT TO authenticated
  USING (realtime.presentation_control_session_member(id));
