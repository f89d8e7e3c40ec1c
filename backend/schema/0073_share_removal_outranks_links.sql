-- The owner's "Remove access" outranks the links made before it: the removed person cannot
-- join again through such a link, while everyone else still can. A link the owner makes
-- afterwards, or a new invitation, is the owner's later word and lets the person in again.
-- A recipient who leaves a share on their own may come back through a link as before. Any
-- new share of the person (an invitation, or a join the check let through) ends the removal.

CREATE TABLE private.share_removals (
  presentation_id uuid NOT NULL REFERENCES public.presentations (id) ON DELETE CASCADE,
  user_id uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
  removed_at timestamptz NOT NULL DEFAULT now(),
  PRIMARY KEY (presentation_id, user_id)
);

CREATE FUNCTION private.note_share_removal() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
BEGIN
  IF EXISTS (SELECT 1 FROM public.presentations p WHERE p.id = OLD.presentation_id AND p.user_id = auth.uid()) THEN
    INSERT INTO private.share_removals (presentation_id, user_id) VALUES (OLD.presentation_id, OLD.shared_with_user_id)
    ON CONFLICT (presentation_id, user_id) DO UPDATE SET removed_at = now();
  END IF;
  RETURN NULL;
END
$$;
CREATE TRIGGER presentation_shares_note_removal AFTER DELETE ON public.presentation_shares
  FOR EACH ROW EXECUTE FUNCTION private.note_share_removal();

CREATE FUNCTION private.forget_share_removal() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
BEGIN
  DELETE FROM private.share_removals r
  WHERE r.presentation_id = NEW.presentation_id AND r.user_id = NEW.shared_with_user_id;
  RETURN NULL;
END
$$;
CREATE TRIGGER presentation_shares_forget_removal AFTER INSERT ON public.presentation_shares
  FOR EACH ROW EXECUTE FUNCTION private.forget_share_removal();

-- Joins the caller to a presentation through a link. The link row stays locked from the check
-- to the count, so concurrent joins never pass its limit. A caller who already holds an
-- accepted share gets it back and uses nothing up; a pending invitation becomes accepted. A
-- caller whom the owner removed after the link was made is refused.
CREATE OR REPLACE FUNCTION public.join_presentation_via_share_link(p_token text,
  OUT share_id uuid, OUT presentation_id uuid, OUT presentation_name text, OUT source_format text,
  OUT slide_count bigint, OUT role text)
RETURNS record LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
DECLARE
  caller uuid := auth.uid();
  link public.presentation_share_links;
  deck public.presentations;
  existing public.presentation_shares;
BEGIN
  IF caller IS NULL THEN
    RAISE EXCEPTION 'not signed in' USING ERRCODE = '42501';
  END IF;
  SELECT l.* INTO link FROM public.presentation_share_links l
  WHERE l.token = p_token AND length(p_token) BETWEEN 1 AND 128 FOR UPDATE;
  IF link.id IS NULL OR NOT link.is_active OR (link.expires_at IS NOT NULL AND link.expires_at < now()) THEN
    RAISE EXCEPTION 'share link not found or expired' USING ERRCODE = 'P0002';
  END IF;
  SELECT p.* INTO deck FROM public.presentations p WHERE p.id = link.presentation_id AND p.deleted_at IS NULL;
  IF deck.id IS NULL THEN
    RAISE EXCEPTION 'share link not found or expired' USING ERRCODE = 'P0002';
  END IF;
  IF deck.user_id = caller THEN
    RAISE EXCEPTION 'the presentation is already yours' USING ERRCODE = '23505';
  END IF;
  SELECT s.* INTO existing FROM public.presentation_shares s
  WHERE s.presentation_id = deck.id AND s.shared_with_user_id = caller FOR UPDATE;
  IF existing.id IS NOT NULL AND existing.accepted_at IS NOT NULL THEN
    share_id := existing.id;
    role := existing.role;
  ELSE
    IF existing.id IS NULL AND EXISTS (SELECT 1 FROM private.share_removals r
                                       WHERE r.presentation_id = deck.id AND r.user_id = caller
                                         AND r.removed_at >= link.created_at) THEN
      RAISE EXCEPTION 'The owner of this presentation removed your access. Ask them to share it with you again.'
        USING ERRCODE = 'PT403';
    END IF;
    IF link.max_uses IS NOT NULL AND link.use_count >= link.max_uses THEN
      RAISE EXCEPTION 'share link has been used up' USING ERRCODE = 'P0002';
    END IF;
    UPDATE public.presentation_share_links l SET use_count = l.use_count + 1 WHERE l.id = link.id;
    IF existing.id IS NULL THEN
      -- No inviter: the recipient's lists show it as shared through a link.
      INSERT INTO public.presentation_shares (presentation_id, shared_with_user_id, role, invited_by, accepted_at)
      VALUES (deck.id, caller, link.role, NULL, now())
      RETURNING presentation_shares.id, presentation_shares.role INTO share_id, role;
    ELSE
      UPDATE public.presentation_shares s SET accepted_at = now() WHERE s.id = existing.id
      RETURNING s.id, s.role INTO share_id, role;
    END IF;
  END IF;
  presentation_id := deck.id;
  presentation_name := deck.name;
  source_format := deck.source_format;
  slide_count := deck.slide_count;
END
$$;
