-- Control ends with whatever it rested on. Removing a deck for good (a hard delete, or the
-- trash emptied) ends its running control sessions before the row goes: afterwards nothing
-- points from a session to the deck, so the shares' own cascade can no longer find them. And
-- rows that vanish with an account (sessions, grants) make the hub decide their channel's
-- members again, as an update of a grant already does, so no controller stays on a channel
-- whose right went with the row.

CREATE FUNCTION private.end_control_of_removed_deck() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
DECLARE
  target uuid;
BEGIN
  FOR target IN SELECT s.id FROM public.presentation_control_sessions s
                WHERE s.presentation_id = OLD.id AND s.ended_at IS NULL FOR UPDATE LOOP
    PERFORM private.close_control_session(target);
  END LOOP;
  RETURN OLD;
END
$$;
CREATE TRIGGER presentations_end_control BEFORE DELETE ON public.presentations
  FOR EACH ROW EXECUTE FUNCTION private.end_control_of_removed_deck();

CREATE FUNCTION private.control_rows_removed() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
BEGIN
  IF TG_TABLE_NAME = 'presentation_control_sessions' THEN
    PERFORM realtime.reauthorize(private.control_channel_topic(OLD.id));
  ELSE
    PERFORM realtime.reauthorize(private.control_channel_topic(OLD.control_session_id));
  END IF;
  RETURN NULL;
END
$$;
CREATE TRIGGER presentation_control_session_removed AFTER DELETE ON public.presentation_control_sessions
  FOR EACH ROW EXECUTE FUNCTION private.control_rows_removed();
CREATE TRIGGER presentation_control_grant_removed AFTER DELETE ON public.presentation_control_grants
  FOR EACH ROW EXECUTE FUNCTION private.control_rows_removed();
