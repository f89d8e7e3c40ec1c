-- What a share lets a person see ends with it, and a person is not shown as someone else.

-- A removed share also takes its person out of the audience of the deck's running live
-- sessions (leaving their topics at once), unless they still read the deck some other way.
CREATE FUNCTION private.leave_audience_without_share() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
BEGIN
  IF private.deck_role(OLD.presentation_id, OLD.shared_with_user_id) IS NULL THEN
    DELETE FROM public.session_participants p USING public.presentation_live_sessions l
    WHERE p.session_id = l.id AND l.presentation_id = OLD.presentation_id AND l.ended_at IS NULL
      AND p.user_id = OLD.shared_with_user_id AND p.role = 'viewer';
  END IF;
  RETURN NULL;
END
$$;
CREATE TRIGGER presentation_shares_leave_audience AFTER DELETE ON public.presentation_shares
  FOR EACH ROW EXECUTE FUNCTION private.leave_audience_without_share();

-- A paired device names itself; it may not take the name of the session's host, which the
-- host's people would take for the host. The host's own devices may.
CREATE FUNCTION private.refuse_host_name() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
DECLARE
  host uuid := (SELECT s.host_user_id FROM public.presentation_control_sessions s WHERE s.id = NEW.control_session_id);
BEGIN
  IF NEW.user_id IS DISTINCT FROM host
     AND lower(btrim(NEW.display_name)) = lower(btrim(access.display_name(host))) THEN
    RAISE EXCEPTION 'This name belongs to the host. Choose another name.' USING ERRCODE = 'PT409';
  END IF;
  RETURN NEW;
END
$$;
CREATE TRIGGER presentation_control_grants_refuse_host_name
  BEFORE INSERT OR UPDATE OF display_name, user_id ON public.presentation_control_grants
  FOR EACH ROW WHEN (NEW.principal_type = 'paired_device' AND NEW.display_name IS NOT NULL)
  EXECUTE FUNCTION private.refuse_host_name();

-- An invitation alone does not show the inviter's address: the invitee sees it once they
-- know it by another way (an accepted share, a contact, a search by that address).
CREATE OR REPLACE FUNCTION public.get_shared_with_me_details()
RETURNS TABLE (share_id uuid, presentation_id uuid, presentation_name text, source_format text, slide_count bigint,
               role text, invited_by uuid, inviter_display_name text, inviter_avatar_url text, inviter_email text,
               accepted_at timestamptz, created_at timestamptz)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = '' AS $$
  SELECT s.id, p.id, p.name, p.source_format, p.slide_count, s.role, s.invited_by,
         access.display_name(s.invited_by), access.avatar_url(s.invited_by), access.visible_email(s.invited_by),
         s.accepted_at, s.created_at
  FROM public.presentation_shares s
  JOIN public.presentations p ON p.id = s.presentation_id AND p.deleted_at IS NULL
  WHERE s.shared_with_user_id = auth.uid()
  ORDER BY s.created_at DESC, s.id
$$;
