-- The decks shared with the caller tell whose addresses the caller may know in one pass over
-- the people the caller knows, instead of asking access.visible_email once for each share
-- (three look-ups in functions of their own per row, which made a list of hundreds of shares
-- several times slower). Who may be known is the same as there.
CREATE OR REPLACE FUNCTION public.get_shared_with_me_details()
RETURNS TABLE (share_id uuid, presentation_id uuid, presentation_name text, source_format text, slide_count bigint,
               role text, invited_by uuid, inviter_display_name text, inviter_avatar_url text, inviter_email text,
               accepted_at timestamptz, created_at timestamptz)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = '' AS $$
  WITH me AS MATERIALIZED (SELECT auth.uid() AS id),
  known AS (
    SELECT a.contact_user_id AS person
    FROM public.user_contacts a
    JOIN public.user_contacts b ON b.user_id = a.contact_user_id AND b.contact_user_id = a.user_id AND b.status = 'accepted'
    WHERE a.user_id = (SELECT id FROM me) AND a.status = 'accepted'
    UNION
    SELECT p.user_id
    FROM public.presentation_shares s JOIN public.presentations p ON p.id = s.presentation_id
    WHERE s.accepted_at IS NOT NULL AND s.shared_with_user_id = (SELECT id FROM me)
    UNION
    SELECT s.shared_with_user_id
    FROM public.presentation_shares s JOIN public.presentations p ON p.id = s.presentation_id
    WHERE s.accepted_at IS NOT NULL AND p.user_id = (SELECT id FROM me)
    UNION
    SELECT f.found_user_id FROM private.found_by_email f WHERE f.user_id = (SELECT id FROM me))
  SELECT s.id, p.id, p.name, p.source_format, p.slide_count, s.role, s.invited_by,
         access.display_name(s.invited_by), access.avatar_url(s.invited_by),
         CASE WHEN k.person IS NOT NULL THEN u.email END,
         s.accepted_at, s.created_at
  FROM public.presentation_shares s
  JOIN public.presentations p ON p.id = s.presentation_id AND p.deleted_at IS NULL
  LEFT JOIN auth.users u ON u.id = s.invited_by
  LEFT JOIN known k ON k.person = s.invited_by
  WHERE s.shared_with_user_id = (SELECT id FROM me)
  ORDER BY s.created_at DESC, s.id
$$;
