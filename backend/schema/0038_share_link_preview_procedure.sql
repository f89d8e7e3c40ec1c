-- The link preview moves from a row policy on "presentations" to a procedure of its own.
-- As a second permissive policy it was ORed into every read of the table, and PostgreSQL put
-- it first: each of an owner's rows ran its request checks before the owner's own term, and
-- the owner's term, no longer alone, could not become a single check for the whole read. An
-- owner's list of 10,000 decks took twice as long. The procedure checks the same things, so
-- the table is again its owner's alone.
DROP POLICY presentations_select_via_link_preview ON public.presentations;
DROP FUNCTION access.selects_only(text, text[]);

-- A presentation's name, format and slide count for its link preview: to its owner, or to a
-- caller who opened a usable link of it by the link's exact token in the last ten minutes
-- (the same conditions the dropped policy checked). Any other id answers no row.
CREATE FUNCTION public.get_share_link_preview(p_presentation_id uuid)
RETURNS TABLE (id uuid, name text, source_format text, slide_count bigint)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = '' AS $$
  SELECT p.id, p.name, p.source_format, p.slide_count
  FROM public.presentations p
  WHERE p.id = p_presentation_id AND auth.uid() IS NOT NULL
    AND (p.user_id = auth.uid() OR (p.deleted_at IS NULL AND access.opened_usable_share_link(p.id)))
$$;
REVOKE EXECUTE ON FUNCTION public.get_share_link_preview(uuid) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public.get_share_link_preview(uuid) TO authenticated;
