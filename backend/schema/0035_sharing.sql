-- Sharing presentations with people and by link. A share is one presentation shared with one
-- user in one role, an invitation until the recipient accepts it; a share link is a token that
-- gives a role to whoever joins through it. Rules:
-- - the owner of the presentation invites, changes roles, removes people and manages links;
-- - only the recipient accepts (stamped with the server's time) or leaves; each side may change
--   only its own column;
-- - somebody else reads a link only by naming its exact token, and then, for a while, the
--   presentation of a usable link by naming its id and asking for the four columns a link
--   preview shows;
-- - joining through a link checks that it is active, unexpired and under its use limit, and
--   counts the use in the same locked step.

-- Helpers that row-level security policies call. Those that read other tables run with raised
-- rights (so policies of two tables can refer to each other) and only ever answer for the caller.
CREATE SCHEMA access;
GRANT USAGE ON SCHEMA access TO authenticated;

-- The value the current table read names with an equality filter on `column_name` of
-- `relation` (the gateway publishes them in "request.query"), or NULL.
CREATE FUNCTION access.requested(relation text, column_name text) RETURNS text
LANGUAGE sql STABLE SET search_path = '' AS $$
  SELECT CASE WHEN q ->> 'relation' = relation THEN q -> 'eq' ->> column_name END
  FROM (SELECT nullif(current_setting('request.query', true), '')::jsonb AS q) s
$$;

-- Whether the current read of `relation` selects only columns among `allowed` (not "*").
CREATE FUNCTION access.selects_only(relation text, allowed text[]) RETURNS boolean
LANGUAGE sql STABLE SET search_path = '' AS $$
  SELECT coalesce(q ->> 'relation' = relation
                  AND jsonb_typeof(q -> 'select') = 'array'
                  AND jsonb_array_length(q -> 'select') > 0
                  AND NOT EXISTS (SELECT 1 FROM jsonb_array_elements_text(q -> 'select') c(name)
                                  WHERE NOT (c.name = ANY (allowed))), false)
  FROM (SELECT nullif(current_setting('request.query', true), '')::jsonb AS q) s
$$;
GRANT EXECUTE ON FUNCTION access.requested(text, text), access.selects_only(text, text[]) TO authenticated;

CREATE FUNCTION access.owns_presentation(p_presentation_id uuid) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = '' AS $$
  SELECT EXISTS (SELECT 1 FROM public.presentations p WHERE p.id = p_presentation_id AND p.user_id = auth.uid())
$$;
GRANT EXECUTE ON FUNCTION access.owns_presentation(uuid) TO authenticated;

-- A random token for a share link's address: 24 random bytes as 32 URL-safe characters.
CREATE FUNCTION access.new_share_token() RETURNS text
LANGUAGE sql VOLATILE SECURITY DEFINER SET search_path = '' AS $$
  SELECT translate(encode(extensions.gen_random_bytes(24), 'base64'), '+/', '-_')
$$;
GRANT EXECUTE ON FUNCTION access.new_share_token() TO authenticated;

-- Shares with people.
CREATE TABLE public.presentation_shares (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  presentation_id uuid NOT NULL REFERENCES public.presentations (id) ON DELETE CASCADE,
  shared_with_user_id uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
  role text NOT NULL CHECK (role IN ('co_presenter', 'controller', 'viewer')),
  invited_by uuid REFERENCES auth.users (id) ON DELETE SET NULL,
  accepted_at timestamptz,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL DEFAULT now(),
  UNIQUE (presentation_id, shared_with_user_id)
);
CREATE INDEX presentation_shares_recipient ON public.presentation_shares (shared_with_user_id, created_at DESC);
ALTER TABLE public.presentation_shares ENABLE ROW LEVEL SECURITY;
GRANT SELECT, DELETE ON public.presentation_shares TO authenticated;
GRANT INSERT (presentation_id, shared_with_user_id, role, invited_by) ON public.presentation_shares TO authenticated;
GRANT UPDATE (role, accepted_at) ON public.presentation_shares TO authenticated;
CREATE POLICY presentation_shares_select ON public.presentation_shares FOR SELECT TO authenticated
  USING (shared_with_user_id = auth.uid() OR access.owns_presentation(presentation_id));
CREATE POLICY presentation_shares_insert ON public.presentation_shares FOR INSERT TO authenticated
  WITH CHECK (access.owns_presentation(presentation_id) AND invited_by = auth.uid()
              AND shared_with_user_id <> auth.uid() AND accepted_at IS NULL);
CREATE POLICY presentation_shares_update ON public.presentation_shares FOR UPDATE TO authenticated
  USING (shared_with_user_id = auth.uid() OR access.owns_presentation(presentation_id))
  WITH CHECK (shared_with_user_id = auth.uid() OR access.owns_presentation(presentation_id));
CREATE POLICY presentation_shares_delete ON public.presentation_shares FOR DELETE TO authenticated
  USING (shared_with_user_id = auth.uid() OR access.owns_presentation(presentation_id));

-- The recipient changes only the acceptance, the owner only the role. The acceptance time is
-- the server's, and an accepted share stays accepted.
CREATE FUNCTION access.share_update_rules() RETURNS trigger LANGUAGE plpgsql SET search_path = '' AS $$
DECLARE
  caller uuid := auth.uid();
BEGIN
  -- The inviter may only go away (with their account).
  IF NEW.presentation_id <> OLD.presentation_id OR NEW.shared_with_user_id <> OLD.shared_with_user_id
     OR (NEW.invited_by IS DISTINCT FROM OLD.invited_by AND NEW.invited_by IS NOT NULL) THEN
    RAISE EXCEPTION 'a share keeps its presentation, recipient and inviter' USING ERRCODE = '42501';
  END IF;
  IF caller IS NOT NULL AND caller = OLD.shared_with_user_id THEN
    IF NEW.role <> OLD.role THEN
      RAISE EXCEPTION 'only the owner changes the role of a share' USING ERRCODE = '42501';
    END IF;
    IF NEW.accepted_at IS NULL AND OLD.accepted_at IS NOT NULL THEN
      RAISE EXCEPTION 'an accepted share cannot become an invitation again' USING ERRCODE = '42501';
    END IF;
    NEW.accepted_at := coalesce(OLD.accepted_at, CASE WHEN NEW.accepted_at IS NOT NULL THEN now() END);
  ELSIF caller IS NOT NULL AND NEW.accepted_at IS DISTINCT FROM OLD.accepted_at THEN
    RAISE EXCEPTION 'only the recipient accepts a share' USING ERRCODE = '42501';
  END IF;
  RETURN NEW;
END
$$;
GRANT EXECUTE ON FUNCTION access.share_update_rules() TO authenticated;
CREATE TRIGGER presentation_shares_update_rules BEFORE UPDATE ON public.presentation_shares
  FOR EACH ROW EXECUTE FUNCTION access.share_update_rules();
CREATE TRIGGER presentation_shares_updated_at BEFORE UPDATE ON public.presentation_shares
  FOR EACH ROW EXECUTE FUNCTION public.set_updated_at();

-- Share links.
CREATE TABLE public.presentation_share_links (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  presentation_id uuid NOT NULL REFERENCES public.presentations (id) ON DELETE CASCADE,
  token text NOT NULL UNIQUE DEFAULT access.new_share_token(),
  role text NOT NULL CHECK (role IN ('co_presenter', 'controller', 'viewer')),
  created_by uuid REFERENCES auth.users (id) ON DELETE SET NULL,
  expires_at timestamptz,
  max_uses bigint CHECK (max_uses IS NULL OR max_uses >= 0),
  use_count bigint NOT NULL DEFAULT 0 CHECK (use_count >= 0),
  is_active boolean NOT NULL DEFAULT true,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX presentation_share_links_presentation ON public.presentation_share_links (presentation_id, created_at DESC);
ALTER TABLE public.presentation_share_links ENABLE ROW LEVEL SECURITY;
GRANT SELECT, DELETE ON public.presentation_share_links TO authenticated;
GRANT INSERT (presentation_id, role, created_by, expires_at, max_uses) ON public.presentation_share_links TO authenticated;
GRANT UPDATE (is_active) ON public.presentation_share_links TO authenticated;
-- Links someone opened by their exact token, so that the presentation's preview may follow.
CREATE TABLE private.opened_share_links (
  user_id uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
  presentation_id uuid NOT NULL REFERENCES public.presentations (id) ON DELETE CASCADE,
  opened_at timestamptz NOT NULL DEFAULT now(),
  PRIMARY KEY (user_id, presentation_id)
);
ALTER TABLE private.opened_share_links ENABLE ROW LEVEL SECURITY;

-- Whether the caller may read this link as somebody other than its owner: it is active and
-- the read names exactly its token. Such a read is noted for the link preview. Every check is
-- made here, whatever order the policy's other terms run in.
CREATE FUNCTION access.open_share_link(p_link_id uuid, p_presentation_id uuid, p_token text, p_active boolean)
RETURNS boolean LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = '' AS $$
BEGIN
  IF auth.uid() IS NULL OR NOT p_active OR p_token IS DISTINCT FROM access.requested('presentation_share_links', 'token') THEN
    RETURN false;
  END IF;
  INSERT INTO private.opened_share_links (user_id, presentation_id) VALUES (auth.uid(), p_presentation_id)
  ON CONFLICT (user_id, presentation_id) DO UPDATE SET opened_at = now();
  RETURN true;
END
$$;
GRANT EXECUTE ON FUNCTION access.open_share_link(uuid, uuid, text, boolean) TO authenticated;

CREATE POLICY presentation_share_links_select ON public.presentation_share_links FOR SELECT TO authenticated
  USING (access.owns_presentation(presentation_id) OR access.open_share_link(id, presentation_id, token, is_active));
CREATE POLICY presentation_share_links_insert ON public.presentation_share_links FOR INSERT TO authenticated
  WITH CHECK (access.owns_presentation(presentation_id) AND created_by = auth.uid());
CREATE POLICY presentation_share_links_update ON public.presentation_share_links FOR UPDATE TO authenticated
  USING (access.owns_presentation(presentation_id)) WITH CHECK (access.owns_presentation(presentation_id));
CREATE POLICY presentation_share_links_delete ON public.presentation_share_links FOR DELETE TO authenticated
  USING (access.owns_presentation(presentation_id));
CREATE TRIGGER presentation_share_links_updated_at BEFORE UPDATE ON public.presentation_share_links
  FOR EACH ROW EXECUTE FUNCTION public.set_updated_at();

-- Whether the caller opened a link of the presentation by its token in the last ten minutes
-- and the presentation still has a usable link.
CREATE FUNCTION access.opened_usable_share_link(p_presentation_id uuid) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = '' AS $$
  SELECT EXISTS (SELECT 1 FROM private.opened_share_links o
                 WHERE o.user_id = auth.uid() AND o.presentation_id = p_presentation_id
                   AND o.opened_at > now() - interval '10 minutes')
     AND EXISTS (SELECT 1 FROM public.presentation_share_links l
                 WHERE l.presentation_id = p_presentation_id AND l.is_active
                   AND (l.expires_at IS NULL OR l.expires_at >= now())
                   AND (l.max_uses IS NULL OR l.use_count < l.max_uses))
$$;
GRANT EXECUTE ON FUNCTION access.opened_usable_share_link(uuid) TO authenticated;

-- The link preview: after opening a usable link by its token, the presentation named by its
-- id, read for its name, format and slide count only. Policies are tried in name order, so
-- this one comes after the owner's and costs an owner's reads nothing.
CREATE POLICY presentations_select_via_link_preview ON public.presentations FOR SELECT TO authenticated
  USING (deleted_at IS NULL
         AND lower(access.requested('presentations', 'id')) = id::text
         AND access.selects_only('presentations', ARRAY['id', 'name', 'source_format', 'slide_count'])
         AND access.opened_usable_share_link(id));

-- Whether the caller may view the presentation: its owner, or a user holding an accepted share.
CREATE OR REPLACE FUNCTION public.can_view_presentation(p_presentation_id uuid) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = '' AS $$
  SELECT auth.uid() IS NOT NULL AND (
    EXISTS (SELECT 1 FROM public.presentations p WHERE p.id = p_presentation_id AND p.user_id = auth.uid())
    OR EXISTS (SELECT 1 FROM public.presentation_shares s
               WHERE s.presentation_id = p_presentation_id AND s.shared_with_user_id = auth.uid()
                 AND s.accepted_at IS NOT NULL))
$$;
REVOKE EXECUTE ON FUNCTION public.can_view_presentation(uuid) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public.can_view_presentation(uuid) TO authenticated;

-- A user's name and picture as others see them.
CREATE FUNCTION access.display_name(p_user_id uuid) RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = '' AS $$
  SELECT coalesce(pr.display_name, nullif(u.raw_user_meta_data ->> 'full_name', ''), nullif(u.raw_user_meta_data ->> 'name', ''))
  FROM auth.users u LEFT JOIN public.user_profiles pr ON pr.user_id = u.id
  WHERE u.id = p_user_id
$$;
CREATE FUNCTION access.avatar_url(p_user_id uuid) RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = '' AS $$
  SELECT coalesce(pr.avatar_url, nullif(u.raw_user_meta_data ->> 'avatar_url', ''))
  FROM auth.users u LEFT JOIN public.user_profiles pr ON pr.user_id = u.id
  WHERE u.id = p_user_id
$$;
GRANT EXECUTE ON FUNCTION access.display_name(uuid), access.avatar_url(uuid) TO authenticated;

-- Whether the caller and `other` share a deck: one has shared a presentation with the other.
CREATE FUNCTION access.shares_deck_with(other uuid) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = '' AS $$
  SELECT EXISTS (SELECT 1 FROM public.presentation_shares s JOIN public.presentations p ON p.id = s.presentation_id
                 WHERE (p.user_id = auth.uid() AND s.shared_with_user_id = other)
                    OR (p.user_id = other AND s.shared_with_user_id = auth.uid()))
$$;
GRANT EXECUTE ON FUNCTION access.shares_deck_with(uuid) TO authenticated;

-- The presentations shared with the caller, invitations and accepted shares, newest first.
CREATE FUNCTION public.get_shared_with_me_details()
RETURNS TABLE (share_id uuid, presentation_id uuid, presentation_name text, source_format text, slide_count bigint,
               role text, invited_by uuid, inviter_display_name text, inviter_avatar_url text, inviter_email text,
               accepted_at timestamptz, created_at timestamptz)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = '' AS $$
  SELECT s.id, p.id, p.name, p.source_format, p.slide_count, s.role, s.invited_by,
         access.display_name(s.invited_by), access.avatar_url(s.invited_by), u.email, s.accepted_at, s.created_at
  FROM public.presentation_shares s
  JOIN public.presentations p ON p.id = s.presentation_id AND p.deleted_at IS NULL
  LEFT JOIN auth.users u ON u.id = s.invited_by
  WHERE s.shared_with_user_id = auth.uid()
  ORDER BY s.created_at DESC, s.id
$$;
GRANT EXECUTE ON FUNCTION public.get_shared_with_me_details() TO authenticated;

-- The people one of the caller's presentations is shared with; nothing for anyone else.
CREATE FUNCTION public.get_presentation_shares_details(p_presentation_id uuid)
RETURNS TABLE (share_id uuid, shared_with_user_id uuid, role text, accepted_at timestamptz, created_at timestamptz,
               user_display_name text, user_avatar_url text, user_email text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = '' AS $$
  SELECT s.id, s.shared_with_user_id, s.role, s.accepted_at, s.created_at,
         access.display_name(s.shared_with_user_id), access.avatar_url(s.shared_with_user_id), u.email
  FROM public.presentation_shares s
  JOIN public.presentations p ON p.id = s.presentation_id AND p.user_id = auth.uid()
  JOIN auth.users u ON u.id = s.shared_with_user_id
  WHERE s.presentation_id = p_presentation_id
  ORDER BY s.created_at DESC, s.id
$$;
GRANT EXECUTE ON FUNCTION public.get_presentation_shares_details(uuid) TO authenticated;

-- Joins the caller to a presentation through a link. The link row stays locked from the check
-- to the count, so concurrent joins never pass its limit. A caller who already holds an
-- accepted share gets it back and uses nothing up; a pending invitation becomes accepted.
CREATE FUNCTION public.join_presentation_via_share_link(p_token text,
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
GRANT EXECUTE ON FUNCTION public.join_presentation_via_share_link(text) TO authenticated;

-- Counts one use of a link; its owner only, and never past its limit or on an unusable link.
CREATE FUNCTION public.increment_share_link_use_count(p_link_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
BEGIN
  UPDATE public.presentation_share_links l SET use_count = l.use_count + 1
  WHERE l.id = p_link_id AND l.is_active AND (l.expires_at IS NULL OR l.expires_at >= now())
    AND (l.max_uses IS NULL OR l.use_count < l.max_uses)
    AND EXISTS (SELECT 1 FROM public.presentations p WHERE p.id = l.presentation_id AND p.user_id = auth.uid());
  IF NOT FOUND THEN
    RAISE EXCEPTION 'share link not found or not usable' USING ERRCODE = 'P0002';
  END IF;
END
$$;
GRANT EXECUTE ON FUNCTION public.increment_share_link_use_count(uuid) TO authenticated;
