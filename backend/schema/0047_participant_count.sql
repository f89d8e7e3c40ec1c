-- The number of a live session's participants. Row rules show a viewer only their own
-- participant row, so counting rows would always give a viewer 1: this counts them all, for
-- the session's presenter and its participants only, and answers nothing but the number.
CREATE FUNCTION public.count_session_participants(p_session_id uuid) RETURNS bigint
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = '' AS $$
  SELECT CASE WHEN live_access.is_presenter(p_session_id) OR live_access.is_participant(p_session_id)
              THEN (SELECT count(*) FROM public.session_participants p WHERE p.session_id = p_session_id)
              ELSE 0 END
$$;
REVOKE EXECUTE ON FUNCTION public.count_session_participants(uuid) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public.count_session_participants(uuid) TO authenticated;
