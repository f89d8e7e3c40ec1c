-- An e-mail address is shown only to people who already know it or were let in: contacts, the
-- two sides of an accepted share, and someone who found the person by typing that exact
-- address. An invitation alone shows nothing, since an owner may invite any user id without
-- the person's consent.

CREATE TABLE private.found_by_email (
  user_id uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
  found_user_id uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
  found_at timestamptz NOT NULL DEFAULT now(),
  PRIMARY KEY (user_id, found_user_id)
);

-- Whether the caller and `other` hold an accepted share of a deck of one of them.
CREATE FUNCTION access.shares_accepted_deck_with(other uuid) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = '' AS $$
  SELECT EXISTS (SELECT 1 FROM public.presentation_shares s JOIN public.presentations p ON p.id = s.presentation_id
                 WHERE s.accepted_at IS NOT NULL
                   AND ((p.user_id = auth.uid() AND s.shared_with_user_id = other)
                        OR (p.user_id = other AND s.shared_with_user_id = auth.uid())))
$$;

CREATE OR REPLACE FUNCTION access.visible_email(other uuid) RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = '' AS $$
  SELECT u.email FROM auth.users u
  WHERE u.id = other AND (access.is_contact_of(other) OR access.shares_accepted_deck_with(other)
                          OR EXISTS (SELECT 1 FROM private.found_by_email f
                                     WHERE f.user_id = auth.uid() AND f.found_user_id = other))
$$;

-- The user with that address (the caller typed it, so it is answered back as typed); the find
-- is remembered, so the address may be shown with that person later.
CREATE OR REPLACE FUNCTION public.search_user_by_email(p_email text)
RETURNS TABLE (user_id uuid, display_name text, avatar_url text, email text)
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = '' AS $$
DECLARE
  found uuid;
BEGIN
  IF auth.uid() IS NULL OR length(p_email) > 320 THEN
    RETURN;
  END IF;
  SELECT u.id INTO found FROM auth.users u WHERE lower(u.email) = lower(btrim(p_email)) LIMIT 1;
  IF found IS NULL THEN
    RETURN;
  END IF;
  IF found <> auth.uid() THEN
    INSERT INTO private.found_by_email (user_id, found_user_id) VALUES (auth.uid(), found)
    ON CONFLICT ON CONSTRAINT found_by_email_pkey DO UPDATE SET found_at = now();
  END IF;
  RETURN QUERY SELECT found, access.display_name(found), access.avatar_url(found), lower(btrim(p_email));
END
$$;

-- The people one of the caller's presentations is shared with; nothing for anyone else.
CREATE OR REPLACE FUNCTION public.get_presentation_shares_details(p_presentation_id uuid)
RETURNS TABLE (share_id uuid, shared_with_user_id uuid, role text, accepted_at timestamptz, created_at timestamptz,
               user_display_name text, user_avatar_url text, user_email text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = '' AS $$
  SELECT s.id, s.shared_with_user_id, s.role, s.accepted_at, s.created_at,
         access.display_name(s.shared_with_user_id), access.avatar_url(s.shared_with_user_id),
         access.visible_email(s.shared_with_user_id)
  FROM public.presentation_shares s
  JOIN public.presentations p ON p.id = s.presentation_id AND p.user_id = auth.uid()
  WHERE s.presentation_id = p_presentation_id
  ORDER BY s.created_at DESC, s.id
$$;
