-- A deck put in the trash ends its running control sessions, as removing it for good does:
-- every grant is revoked and nobody can ask for control of it again. Taking the deck out of
-- the trash brings no session back; its host starts a new one.
CREATE OR REPLACE FUNCTION private.presentation_trash_changed() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
DECLARE
  target uuid;
BEGIN
  IF NEW.deleted_at IS NOT NULL THEN
    FOR target IN SELECT s.id FROM public.presentation_control_sessions s
                  WHERE s.presentation_id = NEW.id AND s.ended_at IS NULL FOR UPDATE LOOP
      PERFORM private.close_control_session(target);
    END LOOP;
  END IF;
  RETURN NULL;
END
$$;
