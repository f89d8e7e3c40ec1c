-- A deck's slides are read with one index probe of their presentation per slide. Written as
-- EXISTS, the owner check let the planner hash every one of the caller's presentation ids
-- instead, whatever the read: 200 slides of one deck in a library of 10,000 decks took several
-- times as long as the probes. A scalar subquery cannot be hashed; it answers the owner's id
-- (or nothing, through the presentations' own policy), so the check is the same.
DROP POLICY slides_own ON public.slides;
CREATE POLICY slides_own ON public.slides FOR ALL TO authenticated
  USING ((SELECT p.user_id FROM public.presentations p WHERE p.id = presentation_id) = auth.uid())
  WITH CHECK ((SELECT p.user_id FROM public.presentations p WHERE p.id = presentation_id) = auth.uid());
