-- A script may point only at one of its owner's own presentations, whatever the write that
-- sets it (the link procedure already refused others; a plain update did not).
DROP POLICY scripts_insert_own ON public.scripts;
DROP POLICY scripts_update_own ON public.scripts;
CREATE POLICY scripts_insert_own ON public.scripts FOR INSERT TO authenticated
  WITH CHECK (user_id = auth.uid() AND (presentation_id IS NULL OR EXISTS (
    SELECT 1 FROM public.presentations p WHERE p.id = presentation_id AND p.user_id = auth.uid())));
CREATE POLICY scripts_update_own ON public.scripts FOR UPDATE TO authenticated
  USING (user_id = auth.uid())
  WITH CHECK (user_id = auth.uid() AND (presentation_id IS NULL OR EXISTS (
    SELECT 1 FROM public.presentations p WHERE p.id = presentation_id AND p.user_id = auth.uid())));
