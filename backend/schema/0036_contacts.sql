-- Contacts and contact requests, and finding another user. A request is a pending row from
-- the requester to the other user; accepting it makes the pair mutual (a row each way), and only
-- mutual pairs are contacts. Nobody is told another user's e-mail address unless the two are
-- contacts or share a deck; a look-up by id answers a name and a picture only.

CREATE TABLE public.user_contacts (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  user_id uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
  contact_user_id uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
  status text NOT NULL DEFAULT 'pending' CHECK (status IN ('pending', 'accepted')),
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL DEFAULT now(),
  UNIQUE (user_id, contact_user_id),
  CHECK (user_id <> contact_user_id)
);
CREATE INDEX user_contacts_contact ON public.user_contacts (contact_user_id, status);
ALTER TABLE public.user_contacts ENABLE ROW LEVEL SECURITY;
-- Rows are written by the procedures below; a user reads and removes their own.
GRANT SELECT, DELETE ON public.user_contacts TO authenticated;
CREATE POLICY user_contacts_select_own ON public.user_contacts FOR SELECT TO authenticated
  USING (user_id = auth.uid());
CREATE POLICY user_contacts_delete_own ON public.user_contacts FOR DELETE TO authenticated
  USING (user_id = auth.uid());
CREATE TRIGGER user_contacts_updated_at BEFORE UPDATE ON public.user_contacts
  FOR EACH ROW EXECUTE FUNCTION public.set_updated_at();

-- Removing a contact ends the pair on both sides.
CREATE FUNCTION access.remove_reverse_contact() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
BEGIN
  IF OLD.status = 'accepted' THEN
    DELETE FROM public.user_contacts c
    WHERE c.user_id = OLD.contact_user_id AND c.contact_user_id = OLD.user_id AND c.status = 'accepted';
  END IF;
  RETURN NULL;
END
$$;
CREATE TRIGGER user_contacts_remove_reverse AFTER DELETE ON public.user_contacts
  FOR EACH ROW EXECUTE FUNCTION access.remove_reverse_contact();

-- Whether the caller and `other` are contacts (a row each way, both accepted).
CREATE FUNCTION access.is_contact_of(other uuid) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = '' AS $$
  SELECT EXISTS (SELECT 1 FROM public.user_contacts a JOIN public.user_contacts b
                   ON b.user_id = a.contact_user_id AND b.contact_user_id = a.user_id AND b.status = 'accepted'
                 WHERE a.user_id = auth.uid() AND a.contact_user_id = other AND a.status = 'accepted')
$$;

-- `other`'s e-mail address when the caller may know it, else NULL.
CREATE FUNCTION access.visible_email(other uuid) RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = '' AS $$
  SELECT u.email FROM auth.users u
  WHERE u.id = other AND (access.is_contact_of(other) OR access.shares_deck_with(other))
$$;
GRANT EXECUTE ON FUNCTION access.is_contact_of(uuid), access.visible_email(uuid) TO authenticated;

CREATE FUNCTION public.get_my_contacts()
RETURNS TABLE (id uuid, contact_user_id uuid, display_name text, avatar_url text, email text, created_at timestamptz)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = '' AS $$
  SELECT a.id, a.contact_user_id, access.display_name(a.contact_user_id), access.avatar_url(a.contact_user_id),
         u.email, a.created_at
  FROM public.user_contacts a
  JOIN public.user_contacts b ON b.user_id = a.contact_user_id AND b.contact_user_id = a.user_id AND b.status = 'accepted'
  JOIN auth.users u ON u.id = a.contact_user_id
  WHERE a.user_id = auth.uid() AND a.status = 'accepted'
  ORDER BY a.created_at DESC, a.id
$$;

CREATE FUNCTION public.get_pending_contact_requests()
RETURNS TABLE (id uuid, requester_user_id uuid, display_name text, avatar_url text, email text, created_at timestamptz)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = '' AS $$
  SELECT c.id, c.user_id, access.display_name(c.user_id), access.avatar_url(c.user_id), access.visible_email(c.user_id),
         c.created_at
  FROM public.user_contacts c
  WHERE c.contact_user_id = auth.uid() AND c.status = 'pending'
  ORDER BY c.created_at DESC, c.id
$$;

CREATE FUNCTION public.get_sent_contact_requests()
RETURNS TABLE (id uuid, contact_user_id uuid, display_name text, avatar_url text, email text, created_at timestamptz)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = '' AS $$
  SELECT c.id, c.contact_user_id, access.display_name(c.contact_user_id), access.avatar_url(c.contact_user_id),
         access.visible_email(c.contact_user_id), c.created_at
  FROM public.user_contacts c
  WHERE c.user_id = auth.uid() AND c.status = 'pending'
  ORDER BY c.created_at DESC, c.id
$$;

-- Asks another user to become a contact. Asking someone who has already asked the caller makes
-- the pair at once; asking again while a request is open changes nothing.
CREATE FUNCTION public.send_contact_request(p_contact_user_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
DECLARE
  caller uuid := auth.uid();
BEGIN
  IF caller IS NULL THEN
    RAISE EXCEPTION 'not signed in' USING ERRCODE = '42501';
  END IF;
  IF p_contact_user_id IS NULL OR p_contact_user_id = caller THEN
    RAISE EXCEPTION 'a contact request needs another user' USING ERRCODE = '22023';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM auth.users u WHERE u.id = p_contact_user_id) THEN
    RAISE EXCEPTION 'user not found' USING ERRCODE = 'P0002';
  END IF;
  IF access.is_contact_of(p_contact_user_id) THEN
    RAISE EXCEPTION 'already a contact' USING ERRCODE = '23505';
  END IF;
  IF EXISTS (SELECT 1 FROM public.user_contacts c WHERE c.user_id = p_contact_user_id AND c.contact_user_id = caller
             AND c.status = 'pending') THEN
    UPDATE public.user_contacts c SET status = 'accepted'
    WHERE c.user_id = p_contact_user_id AND c.contact_user_id = caller;
    INSERT INTO public.user_contacts (user_id, contact_user_id, status) VALUES (caller, p_contact_user_id, 'accepted')
    ON CONFLICT (user_id, contact_user_id) DO UPDATE SET status = 'accepted';
    RETURN;
  END IF;
  -- A row left accepted after the other side removed the pair becomes a request again.
  INSERT INTO public.user_contacts (user_id, contact_user_id, status) VALUES (caller, p_contact_user_id, 'pending')
  ON CONFLICT (user_id, contact_user_id) DO UPDATE SET status = 'pending', created_at = now();
END
$$;

-- Accepts a request sent to the caller: `p_contact_id` is the request's id.
CREATE FUNCTION public.accept_contact_request(p_contact_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
DECLARE
  caller uuid := auth.uid();
  requester uuid;
BEGIN
  UPDATE public.user_contacts c SET status = 'accepted'
  WHERE c.id = p_contact_id AND c.contact_user_id = caller AND c.status = 'pending'
  RETURNING c.user_id INTO requester;
  IF requester IS NULL THEN
    RAISE EXCEPTION 'contact request not found' USING ERRCODE = 'P0002';
  END IF;
  INSERT INTO public.user_contacts (user_id, contact_user_id, status) VALUES (caller, requester, 'accepted')
  ON CONFLICT (user_id, contact_user_id) DO UPDATE SET status = 'accepted';
END
$$;

CREATE FUNCTION public.decline_contact_request(p_contact_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
BEGIN
  DELETE FROM public.user_contacts c WHERE c.id = p_contact_id AND c.contact_user_id = auth.uid() AND c.status = 'pending';
  IF NOT FOUND THEN
    RAISE EXCEPTION 'contact request not found' USING ERRCODE = 'P0002';
  END IF;
END
$$;

-- The user with that address (the caller typed it, so it is answered back as typed).
CREATE FUNCTION public.search_user_by_email(p_email text)
RETURNS TABLE (user_id uuid, display_name text, avatar_url text, email text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = '' AS $$
  SELECT u.id, access.display_name(u.id), access.avatar_url(u.id), lower(btrim(p_email))
  FROM auth.users u
  WHERE auth.uid() IS NOT NULL AND length(p_email) <= 320 AND lower(u.email) = lower(btrim(p_email))
  LIMIT 1
$$;

-- A minimal profile: name and picture, never the address.
CREATE FUNCTION public.search_user_by_id(p_user_id uuid)
RETURNS TABLE (user_id uuid, display_name text, avatar_url text, email text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = '' AS $$
  SELECT u.id, access.display_name(u.id), access.avatar_url(u.id), NULL::text
  FROM auth.users u
  WHERE auth.uid() IS NOT NULL AND u.id = p_user_id
$$;

GRANT EXECUTE ON FUNCTION public.get_my_contacts(), public.get_pending_contact_requests(),
  public.get_sent_contact_requests(), public.send_contact_request(uuid), public.accept_contact_request(uuid),
  public.decline_contact_request(uuid), public.search_user_by_email(text), public.search_user_by_id(uuid)
  TO authenticated;
