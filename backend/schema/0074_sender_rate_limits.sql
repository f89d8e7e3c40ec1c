-- How often one user may reach out to others: contact requests, invitations to a deck and
-- look-ups of an address. The limits are set far above what a person does by hand, and stop a
-- stranger from filling someone's lists or trying address after address. Every limit is a row
-- of private.rate_limits: an action, how many within which time, counted over all the
-- caller's acts or only those aimed at one person, and the text the refusal shows.

CREATE TABLE private.rate_limits (
  name text PRIMARY KEY,
  action text NOT NULL,
  max_count int NOT NULL CHECK (max_count > 0),
  per interval NOT NULL,
  per_target boolean NOT NULL,
  refusal text NOT NULL
);
INSERT INTO private.rate_limits (name, action, max_count, per, per_target, refusal) VALUES
  ('contact_requests', 'contact_request', 30, '1 hour', false,
   'You have sent many contact requests in a short time. Please try again later.'),
  ('contact_requests_to_one_person', 'contact_request', 3, '1 day', true,
   'You have asked this person several times today. Please wait before asking again.'),
  ('invitations', 'invitation', 100, '1 hour', false,
   'You have sent many invitations in a short time. Please try again later.'),
  ('invitations_to_one_person', 'invitation', 20, '1 hour', true,
   'You have sent this person many invitations in a short time. Please try again later.'),
  ('email_searches', 'email_search', 30, '1 minute', false,
   'Too many searches for people in a short time. Please wait a minute and try again.'),
  ('email_searches_daily', 'email_search', 300, '1 day', false,
   'Too many searches for people today. Please try again tomorrow.');

CREATE TABLE private.rate_limit_events (
  user_id uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
  action text NOT NULL,
  target uuid,
  at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX rate_limit_events_user ON private.rate_limit_events (user_id, action, at);

-- Counts one `action` of `person` (at `target`, when it has one), or refuses it with status 429
-- and the limit's text when a limit is reached; a refused act is not counted.
CREATE FUNCTION private.count_act(person uuid, act text, target uuid DEFAULT NULL) RETURNS void
LANGUAGE plpgsql SET search_path = '' AS $$
DECLARE
  lim private.rate_limits;
BEGIN
  PERFORM pg_advisory_xact_lock(hashtext('rate_limit:' || act), hashtext(person::text));
  FOR lim IN SELECT * FROM private.rate_limits l WHERE l.action = act ORDER BY l.name LOOP
    IF (SELECT count(*) FROM private.rate_limit_events e
        WHERE e.user_id = person AND e.action = act AND e.at > now() - lim.per
          AND (NOT lim.per_target OR e.target IS NOT DISTINCT FROM count_act.target)) >= lim.max_count THEN
      RAISE EXCEPTION '%', lim.refusal USING ERRCODE = 'PT429', HINT = lim.name;
    END IF;
  END LOOP;
  DELETE FROM private.rate_limit_events e
  WHERE e.user_id = person AND e.action = act
    AND e.at < now() - (SELECT max(l.per) FROM private.rate_limits l WHERE l.action = act);
  INSERT INTO private.rate_limit_events (user_id, action, target) VALUES (person, act, target);
END
$$;

-- Asks another user to become a contact. Asking someone who has already asked the caller makes
-- the pair at once; asking again while a request is open changes nothing. New requests count
-- against the caller's limits.
CREATE OR REPLACE FUNCTION public.send_contact_request(p_contact_user_id uuid) RETURNS void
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
  IF EXISTS (SELECT 1 FROM public.user_contacts c WHERE c.user_id = caller AND c.contact_user_id = p_contact_user_id
             AND c.status = 'pending') THEN
    RETURN;
  END IF;
  PERFORM private.count_act(caller, 'contact_request', p_contact_user_id);
  -- A row left accepted after the other side removed the pair becomes a request again.
  INSERT INTO public.user_contacts (user_id, contact_user_id, status) VALUES (caller, p_contact_user_id, 'pending')
  ON CONFLICT (user_id, contact_user_id) DO UPDATE SET status = 'pending', created_at = now();
END
$$;

-- An invitation (a share the owner makes) counts against its sender, the caller, whatever the
-- row names; a join through a link is the recipient's own act and counts nothing.
CREATE FUNCTION private.count_invitation() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
BEGIN
  IF NEW.invited_by IS NOT NULL THEN
    PERFORM private.count_act(coalesce(auth.uid(), NEW.invited_by), 'invitation', NEW.shared_with_user_id);
  END IF;
  RETURN NEW;
END
$$;
CREATE TRIGGER presentation_shares_count_invitation BEFORE INSERT ON public.presentation_shares
  FOR EACH ROW EXECUTE FUNCTION private.count_invitation();

-- The user with that address (the caller typed it, so it is answered back as typed); the find
-- is remembered, so the address may be shown with that person later. Every look-up counts
-- against the caller's limits, found or not.
CREATE OR REPLACE FUNCTION public.search_user_by_email(p_email text)
RETURNS TABLE (user_id uuid, display_name text, avatar_url text, email text)
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = '' AS $$
DECLARE
  found uuid;
BEGIN
  IF auth.uid() IS NULL OR length(p_email) > 320 THEN
    RETURN;
  END IF;
  PERFORM private.count_act(auth.uid(), 'email_search');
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
