-- Who may read a presentation and what belongs to it, decided in one place by the reader's
-- role on the deck:
-- - its owner reads everything of it, the trash included, and alone changes it;
-- - a person whose share is accepted, in any role (viewer, co_presenter, controller), reads the
--   deck row, its slides, its web links and its stored files (slide images, thumbnails, source)
--   while the deck is out of the trash: a deck in the trash is its owner's business only, as
--   the shared-with-me list, a link's preview and a join through a link already treat it;
-- - co-presenters and controllers may also control it; viewers only read;
-- - a pending invitation, a removed share or a link not joined (expired, deactivated or used up
--   alike) gives nothing; a joined link gives what its accepted share gives, and the owner ends
--   that by removing the share;
-- - a live audience reads the session row (name, slide, total), never the deck's rows or files.
-- Scripts stay their author's: what a co-presenter sees of them reaches them through the
-- presenter's control channel.

-- The shares in force of `p_person`: accepted, on a deck out of the trash. The one place the
-- recipients' side of the rule is written.
CREATE FUNCTION private.shares_in_force(p_person uuid)
RETURNS TABLE (presentation_id uuid, owner_id uuid, role text)
LANGUAGE sql STABLE SET search_path = '' AS $$
  SELECT p.id, p.user_id, s.role
  FROM public.presentation_shares s JOIN public.presentations p ON p.id = s.presentation_id
  WHERE s.shared_with_user_id = p_person AND s.accepted_at IS NOT NULL AND p.deleted_at IS NULL
$$;

-- The role in which `p_person` may read the deck: 'owner' (the trash included), the role of a
-- share in force, or NULL.
CREATE FUNCTION private.deck_role(p_presentation_id uuid, p_person uuid) RETURNS text
LANGUAGE sql STABLE SET search_path = '' AS $$
  SELECT coalesce(
    (SELECT 'owner' FROM public.presentations p WHERE p.id = p_presentation_id AND p.user_id = p_person),
    (SELECT f.role FROM private.shares_in_force(p_person) f WHERE f.presentation_id = p_presentation_id))
$$;

-- The decks the caller reads through a share, for the policies: asked once per statement,
-- so a read costs one look-up of the caller's shares however many rows it passes over.
CREATE FUNCTION access.shared_decks() RETURNS TABLE (presentation_id uuid, owner_id uuid)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = '' ROWS 20 AS $$
  SELECT f.presentation_id, f.owner_id FROM private.shares_in_force(auth.uid()) f
$$;
REVOKE EXECUTE ON FUNCTION access.shared_decks() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION access.shared_decks() TO authenticated;

-- The live-session join asks this; it answers by the rule above (the owner also for a deck in
-- the trash, a recipient only for one out of it).
CREATE OR REPLACE FUNCTION public.can_view_presentation(p_presentation_id uuid) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = '' AS $$
  SELECT private.deck_role(p_presentation_id, auth.uid()) IS NOT NULL
$$;
REVOKE EXECUTE ON FUNCTION public.can_view_presentation(uuid) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public.can_view_presentation(uuid) TO authenticated;

-- Nobody controls a deck in the trash.
CREATE OR REPLACE FUNCTION private.may_control_presentation(target uuid, person uuid) RETURNS boolean
LANGUAGE sql STABLE SET search_path = '' AS $$
  SELECT coalesce(private.deck_role(target, person) IN ('owner', 'co_presenter', 'controller')
                  AND EXISTS (SELECT 1 FROM public.presentations p WHERE p.id = target AND p.deleted_at IS NULL), false)
$$;

-- Table reads. The owner's term comes first and alone decides the owner's rows; the caller's
-- shares are looked up once per statement, not once per row. On presentations the caller's id
-- is read once as well, and both terms can use an index, so a read that names neither owner
-- nor id still touches only the caller's rows.
DROP POLICY presentations_select_own ON public.presentations;
CREATE POLICY presentations_select ON public.presentations FOR SELECT TO authenticated
  USING (user_id = (SELECT auth.uid()) OR id = ANY (ARRAY(SELECT d.presentation_id FROM access.shared_decks() d)));

DROP POLICY slides_own ON public.slides;
CREATE POLICY slides_select ON public.slides FOR SELECT TO authenticated
  USING ((SELECT p.user_id FROM public.presentations p WHERE p.id = presentation_id) = auth.uid()
         OR presentation_id IN (SELECT d.presentation_id FROM access.shared_decks() d));
CREATE POLICY slides_insert_own ON public.slides FOR INSERT TO authenticated
  WITH CHECK ((SELECT p.user_id FROM public.presentations p WHERE p.id = presentation_id) = auth.uid());
CREATE POLICY slides_update_own ON public.slides FOR UPDATE TO authenticated
  USING ((SELECT p.user_id FROM public.presentations p WHERE p.id = presentation_id) = auth.uid())
  WITH CHECK ((SELECT p.user_id FROM public.presentations p WHERE p.id = presentation_id) = auth.uid());
CREATE POLICY slides_delete_own ON public.slides FOR DELETE TO authenticated
  USING ((SELECT p.user_id FROM public.presentations p WHERE p.id = presentation_id) = auth.uid());

DROP POLICY presentation_links_own ON public.presentation_links;
CREATE POLICY presentation_links_select ON public.presentation_links FOR SELECT TO authenticated
  USING ((SELECT p.user_id FROM public.presentations p WHERE p.id = presentation_id) = auth.uid()
         OR presentation_id IN (SELECT d.presentation_id FROM access.shared_decks() d));
CREATE POLICY presentation_links_insert_own ON public.presentation_links FOR INSERT TO authenticated
  WITH CHECK ((SELECT p.user_id FROM public.presentations p WHERE p.id = presentation_id) = auth.uid());
CREATE POLICY presentation_links_update_own ON public.presentation_links FOR UPDATE TO authenticated
  USING ((SELECT p.user_id FROM public.presentations p WHERE p.id = presentation_id) = auth.uid())
  WITH CHECK ((SELECT p.user_id FROM public.presentations p WHERE p.id = presentation_id) = auth.uid());
CREATE POLICY presentation_links_delete_own ON public.presentation_links FOR DELETE TO authenticated
  USING ((SELECT p.user_id FROM public.presentations p WHERE p.id = presentation_id) = auth.uid());

-- Stored files of a deck live under "<owner id>/<deck id>/" (any letter case) in the two
-- presentation buckets; whoever reads the deck through a share reads them.
CREATE POLICY objects_shared_deck_read ON storage.objects FOR SELECT TO authenticated
  USING (bucket_id IN ('presentation-assets', 'presentation-sources') AND split_part(name, '/', 3) <> ''
         AND lower(split_part(name, '/', 1) || '/' || split_part(name, '/', 2)) IN (
           SELECT d.owner_id::text || '/' || d.presentation_id::text FROM access.shared_decks() d));

-- The library's statistics stay the caller's own decks.
CREATE OR REPLACE VIEW public.presentations_with_stats WITH (security_invoker = true) AS
SELECT p.id, p.user_id, p.name, p.description, p.source_format, p.source_storage_path, p.external_url,
       p.slide_count, p.is_starred, p.created_at, p.updated_at, p.last_accessed_at, p.folder_id,
       (SELECT count(*) FROM public.scripts s WHERE s.presentation_id = p.id AND s.deleted_at IS NULL) AS script_count,
       (SELECT count(*) FROM public.presentation_sessions x WHERE x.presentation_id = p.id) AS total_sessions,
       (SELECT max(x.started_at) FROM public.presentation_sessions x WHERE x.presentation_id = p.id) AS last_session_at
FROM public.presentations p
WHERE p.deleted_at IS NULL AND p.user_id = auth.uid();

-- The library procedures that change a deck or what belongs to it found the deck by reading
-- it, which a recipient now may: each looks for the caller's own deck instead, so a recipient
-- gets "not found" as a stranger does (and a reorder can no longer succeed without a change).
CREATE OR REPLACE FUNCTION public.duplicate_presentation(p_presentation_id uuid, p_new_name text DEFAULT NULL)
RETURNS uuid LANGUAGE plpgsql SECURITY INVOKER SET search_path = '' AS $$
DECLARE
  copy_id uuid;
BEGIN
  INSERT INTO public.presentations (user_id, name, description, source_format, external_url, is_starred,
                                    folder_id, target_duration_minutes)
  SELECT p.user_id, coalesce(nullif(btrim(p_new_name), ''), left(p.name || ' (Copy)', 500)), p.description, p.source_format, p.external_url, false,
         p.folder_id, p.target_duration_minutes
  FROM public.presentations p
  WHERE p.id = p_presentation_id AND p.user_id = auth.uid() AND p.deleted_at IS NULL
  RETURNING id INTO copy_id;
  IF copy_id IS NULL THEN
    RAISE EXCEPTION 'presentation not found' USING ERRCODE = 'P0002';
  END IF;
  INSERT INTO public.slides (presentation_id, slide_number, title, notes, estimated_duration_seconds)
  SELECT copy_id, s.slide_number, s.title, s.notes, s.estimated_duration_seconds
  FROM public.slides s WHERE s.presentation_id = p_presentation_id;
  INSERT INTO public.presentation_links (presentation_id, url, title, description, link_type, display_order, favicon_url)
  SELECT copy_id, l.url, l.title, l.description, l.link_type, l.display_order, l.favicon_url
  FROM public.presentation_links l WHERE l.presentation_id = p_presentation_id;
  RETURN copy_id;
END
$$;

CREATE OR REPLACE FUNCTION public.upsert_slides(p_presentation_id uuid, p_slides jsonb) RETURNS void
LANGUAGE plpgsql SECURITY INVOKER SET search_path = '' AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM public.presentations p WHERE p.id = p_presentation_id AND p.user_id = auth.uid()) THEN
    RAISE EXCEPTION 'presentation not found' USING ERRCODE = 'P0002';
  END IF;
  IF jsonb_typeof(p_slides) IS DISTINCT FROM 'array' THEN
    RAISE EXCEPTION 'p_slides must be an array' USING ERRCODE = '22023';
  END IF;
  IF EXISTS (SELECT 1 FROM jsonb_array_elements(p_slides) e
             WHERE e ? 'presentation_id' AND (e ->> 'presentation_id')::uuid IS DISTINCT FROM p_presentation_id) THEN
    RAISE EXCEPTION 'a slide names another presentation' USING ERRCODE = '22023';
  END IF;
  DELETE FROM public.slides s
  WHERE s.presentation_id = p_presentation_id
    AND s.slide_number NOT IN (SELECT (e ->> 'slide_number')::bigint FROM jsonb_array_elements(p_slides) e
                               WHERE e ? 'slide_number');
  INSERT INTO public.slides (presentation_id, slide_number, title, notes, thumbnail_path, full_image_path,
                             estimated_duration_seconds)
  SELECT p_presentation_id, x.slide_number, x.title, x.notes, x.thumbnail_path, x.full_image_path,
         x.estimated_duration_seconds
  FROM jsonb_to_recordset(p_slides) AS x(slide_number bigint, title text, notes text, thumbnail_path text,
                                         full_image_path text, estimated_duration_seconds bigint)
  ON CONFLICT (presentation_id, slide_number) DO UPDATE
  SET title = EXCLUDED.title, notes = EXCLUDED.notes, thumbnail_path = EXCLUDED.thumbnail_path,
      full_image_path = EXCLUDED.full_image_path, estimated_duration_seconds = EXCLUDED.estimated_duration_seconds;
END
$$;

CREATE OR REPLACE FUNCTION public.reorder_links(p_presentation_id uuid, p_ordered_ids uuid[]) RETURNS void
LANGUAGE plpgsql SECURITY INVOKER SET search_path = '' AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM public.presentations p WHERE p.id = p_presentation_id AND p.user_id = auth.uid()) THEN
    RAISE EXCEPTION 'presentation not found' USING ERRCODE = 'P0002';
  END IF;
  UPDATE public.presentation_links l SET display_order = o.position - 1
  FROM unnest(coalesce(p_ordered_ids, '{}')) WITH ORDINALITY AS o(id, position)
  WHERE l.id = o.id AND l.presentation_id = p_presentation_id;
END
$$;

CREATE OR REPLACE FUNCTION public.link_script(p_script_id uuid, p_presentation_id uuid, p_make_primary boolean DEFAULT false)
RETURNS public.scripts LANGUAGE plpgsql SECURITY INVOKER SET search_path = '' AS $$
DECLARE
  linked public.scripts;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM public.presentations p
                 WHERE p.id = p_presentation_id AND p.user_id = auth.uid() AND p.deleted_at IS NULL) THEN
    RAISE EXCEPTION 'presentation not found' USING ERRCODE = 'P0002';
  END IF;
  IF p_make_primary THEN
    UPDATE public.scripts s SET is_primary_for_presentation = false
    WHERE s.presentation_id = p_presentation_id AND s.id <> p_script_id AND s.is_primary_for_presentation;
  END IF;
  UPDATE public.scripts s
  SET presentation_id = p_presentation_id,
      is_primary_for_presentation = CASE WHEN s.presentation_id IS DISTINCT FROM p_presentation_id THEN p_make_primary
                                         ELSE p_make_primary OR s.is_primary_for_presentation END
  WHERE s.id = p_script_id AND s.deleted_at IS NULL
  RETURNING s.* INTO linked;
  IF linked.id IS NULL THEN
    RAISE EXCEPTION 'script not found' USING ERRCODE = 'P0002';
  END IF;
  RETURN linked;
END
$$;

-- The control state of a presentation as the caller sees it: the running live session's
-- fields to everyone who may read the deck (a viewer joins that audience from the shared
-- deck's page), the control session's details only to those who may control it.
CREATE OR REPLACE FUNCTION public.get_presentation_control_status(p_presentation_id uuid) RETURNS jsonb
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = '' AS $$
DECLARE
  caller uuid := private.require_caller();
  may boolean := private.may_control_presentation(p_presentation_id, caller);
  session public.presentation_control_sessions;
  mine public.presentation_control_grants;
  live public.presentation_live_sessions;
BEGIN
  IF may THEN
    SELECT s.* INTO session FROM public.presentation_control_sessions s
    WHERE s.presentation_id = p_presentation_id AND s.ended_at IS NULL ORDER BY s.started_at DESC, s.id LIMIT 1;
    IF session.id IS NOT NULL THEN
      SELECT g.* INTO mine FROM public.presentation_control_grants g
      WHERE g.control_session_id = session.id AND g.user_id = caller AND g.principal_type = 'co_presenter';
    END IF;
  END IF;
  IF may OR private.deck_role(p_presentation_id, caller) IS NOT NULL THEN
    SELECT l.* INTO live FROM public.presentation_live_sessions l
    WHERE l.presentation_id = p_presentation_id AND l.ended_at IS NULL ORDER BY l.started_at DESC LIMIT 1;
  END IF;
  RETURN jsonb_build_object(
    'presentation_id', p_presentation_id,
    'live_session_id', live.id,
    'live_presentation_name', live.presentation_name,
    'live_current_slide', live.current_slide,
    'live_total_slides', live.total_slides,
    'live_is_playing', live.is_playing,
    'control_session_id', session.id,
    'control_channel_topic', CASE WHEN session.id IS NULL THEN NULL ELSE private.control_channel_topic(session.id) END,
    'engine', session.engine,
    'active_grant_id', session.active_grant_id,
    'started_at', session.started_at,
    'updated_at', session.updated_at,
    'can_control', may,
    'my_grant_id', mine.id,
    'my_grant_principal_type', mine.principal_type,
    'my_requested_at', mine.requested_at,
    'my_approved_at', mine.approved_at,
    'my_revoked_at', mine.revoked_at,
    'my_is_active', coalesce(mine.id IS NOT NULL AND mine.revoked_at IS NULL AND session.active_grant_id = mine.id,
                             false));
END
$$;

-- A deck put in the trash (or taken out of it) changes who may control it: the hub decides the
-- members of its running control sessions' channels again, so a co-presenter leaves at once.
CREATE FUNCTION private.presentation_trash_changed() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
BEGIN
  PERFORM realtime.reauthorize(private.control_channel_topic(s.id))
  FROM public.presentation_control_sessions s
  WHERE s.presentation_id = NEW.id AND s.ended_at IS NULL;
  RETURN NULL;
END
$$;
CREATE TRIGGER presentations_trash_changed AFTER UPDATE OF deleted_at ON public.presentations
  FOR EACH ROW WHEN (OLD.deleted_at IS DISTINCT FROM NEW.deleted_at)
  EXECUTE FUNCTION private.presentation_trash_changed();

-- A link's preview: to whoever may read the deck, or to a caller who opened a usable link of it
-- by the link's exact token in the last ten minutes.
CREATE OR REPLACE FUNCTION public.get_share_link_preview(p_presentation_id uuid)
RETURNS TABLE (id uuid, name text, source_format text, slide_count bigint)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = '' AS $$
  SELECT p.id, p.name, p.source_format, p.slide_count
  FROM public.presentations p
  WHERE p.id = p_presentation_id AND auth.uid() IS NOT NULL
    AND (public.can_view_presentation(p.id) OR (p.deleted_at IS NULL AND access.opened_usable_share_link(p.id)))
$$;
