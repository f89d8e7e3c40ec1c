-- The speech scripts' remote procedures, with the caller's rights (row-level security keeps
-- each statement to the caller's own scripts and presentations).

CREATE FUNCTION public.search_scripts(p_query text) RETURNS SETOF public.scripts
LANGUAGE sql STABLE SECURITY INVOKER SET search_path = '' AS $$
  SELECT s.* FROM public.scripts s
  WHERE s.user_id = auth.uid() AND s.deleted_at IS NULL
    AND (s.name ILIKE public.like_contains(p_query) ESCAPE '\'
         OR s.content ILIKE public.like_contains(p_query) ESCAPE '\')
  ORDER BY s.updated_at DESC, s.id
  LIMIT 1000
$$;
GRANT EXECUTE ON FUNCTION public.search_scripts(text) TO authenticated;

CREATE FUNCTION public.unlink_script(p_script_id uuid) RETURNS public.scripts
LANGUAGE plpgsql SECURITY INVOKER SET search_path = '' AS $$
DECLARE
  unlinked public.scripts;
BEGIN
  UPDATE public.scripts s SET presentation_id = NULL, is_primary_for_presentation = false
  WHERE s.id = p_script_id RETURNING s.* INTO unlinked;
  IF unlinked.id IS NULL THEN
    RAISE EXCEPTION 'script not found' USING ERRCODE = 'P0002';
  END IF;
  RETURN unlinked;
END
$$;
GRANT EXECUTE ON FUNCTION public.unlink_script(uuid) TO authenticated;

-- Makes a linked script the primary one of its presentation; the others stop being primary.
CREATE FUNCTION public.set_primary_script(p_script_id uuid) RETURNS public.scripts
LANGUAGE plpgsql SECURITY INVOKER SET search_path = '' AS $$
DECLARE
  target uuid;
  primary_script public.scripts;
BEGIN
  SELECT s.presentation_id INTO target FROM public.scripts s WHERE s.id = p_script_id AND s.deleted_at IS NULL;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'script not found' USING ERRCODE = 'P0002';
  END IF;
  IF target IS NULL THEN
    RAISE EXCEPTION 'script is not linked to a presentation' USING ERRCODE = '22023';
  END IF;
  UPDATE public.scripts s SET is_primary_for_presentation = false
  WHERE s.presentation_id = target AND s.id <> p_script_id AND s.is_primary_for_presentation;
  UPDATE public.scripts s SET is_primary_for_presentation = true WHERE s.id = p_script_id
  RETURNING s.* INTO primary_script;
  RETURN primary_script;
END
$$;
GRANT EXECUTE ON FUNCTION public.set_primary_script(uuid) TO authenticated;

CREATE FUNCTION public.toggle_script_star(p_script_id uuid) RETURNS boolean
LANGUAGE plpgsql SECURITY INVOKER SET search_path = '' AS $$
DECLARE
  starred boolean;
BEGIN
  UPDATE public.scripts s SET is_starred = NOT s.is_starred WHERE s.id = p_script_id RETURNING s.is_starred INTO starred;
  IF starred IS NULL THEN
    RAISE EXCEPTION 'script not found' USING ERRCODE = 'P0002';
  END IF;
  RETURN starred;
END
$$;
GRANT EXECUTE ON FUNCTION public.toggle_script_star(uuid) TO authenticated;

CREATE FUNCTION public.touch_script(p_script_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY INVOKER SET search_path = '' AS $$
BEGIN
  UPDATE public.scripts s SET last_accessed_at = now() WHERE s.id = p_script_id;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'script not found' USING ERRCODE = 'P0002';
  END IF;
END
$$;
GRANT EXECUTE ON FUNCTION public.touch_script(uuid) TO authenticated;

CREATE FUNCTION public.soft_delete_script(p_script_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY INVOKER SET search_path = '' AS $$
BEGIN
  UPDATE public.scripts s SET deleted_at = coalesce(s.deleted_at, now()), is_primary_for_presentation = false
  WHERE s.id = p_script_id;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'script not found' USING ERRCODE = 'P0002';
  END IF;
END
$$;
GRANT EXECUTE ON FUNCTION public.soft_delete_script(uuid) TO authenticated;

CREATE FUNCTION public.restore_script(p_script_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY INVOKER SET search_path = '' AS $$
BEGIN
  UPDATE public.scripts s SET deleted_at = NULL WHERE s.id = p_script_id;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'script not found' USING ERRCODE = 'P0002';
  END IF;
END
$$;
GRANT EXECUTE ON FUNCTION public.restore_script(uuid) TO authenticated;

CREATE FUNCTION public.hard_delete_script(p_script_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY INVOKER SET search_path = '' AS $$
BEGIN
  DELETE FROM public.scripts s WHERE s.id = p_script_id;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'script not found' USING ERRCODE = 'P0002';
  END IF;
END
$$;
GRANT EXECUTE ON FUNCTION public.hard_delete_script(uuid) TO authenticated;

-- A copy named "<name> (Copy)", with the same presentation (never primary), folder, settings
-- and sections.
CREATE FUNCTION public.duplicate_script(p_script_id uuid) RETURNS uuid
LANGUAGE plpgsql SECURITY INVOKER SET search_path = '' AS $$
DECLARE
  copy_id uuid;
BEGIN
  INSERT INTO public.scripts (user_id, presentation_id, name, content, settings, folder_id)
  SELECT s.user_id, s.presentation_id, left(s.name || ' (Copy)', 500), s.content, s.settings, s.folder_id
  FROM public.scripts s WHERE s.id = p_script_id AND s.deleted_at IS NULL
  RETURNING id INTO copy_id;
  IF copy_id IS NULL THEN
    RAISE EXCEPTION 'script not found' USING ERRCODE = 'P0002';
  END IF;
  INSERT INTO public.script_sections (script_id, section_order, linked_slide_number, title, content,
                                      estimated_duration_seconds, cue_words)
  SELECT copy_id, c.section_order, c.linked_slide_number, c.title, c.content, c.estimated_duration_seconds, c.cue_words
  FROM public.script_sections c WHERE c.script_id = p_script_id;
  RETURN copy_id;
END
$$;
GRANT EXECUTE ON FUNCTION public.duplicate_script(uuid) TO authenticated;

-- Replaces all sections of a script at once. The function is one statement of its caller's
-- transaction, so a section that cannot be stored leaves the old sections in place.
CREATE FUNCTION public.replace_sections(p_script_id uuid, p_sections jsonb) RETURNS void
LANGUAGE plpgsql SECURITY INVOKER SET search_path = '' AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM public.scripts s WHERE s.id = p_script_id) THEN
    RAISE EXCEPTION 'script not found' USING ERRCODE = 'P0002';
  END IF;
  IF jsonb_typeof(p_sections) IS DISTINCT FROM 'array' THEN
    RAISE EXCEPTION 'p_sections must be an array' USING ERRCODE = '22023';
  END IF;
  IF EXISTS (SELECT 1 FROM jsonb_array_elements(p_sections) e
             WHERE jsonb_typeof(e) IS DISTINCT FROM 'object'
                OR (e ? 'script_id' AND (e ->> 'script_id')::uuid IS DISTINCT FROM p_script_id)) THEN
    RAISE EXCEPTION 'a section names another script' USING ERRCODE = '22023';
  END IF;
  DELETE FROM public.script_sections c WHERE c.script_id = p_script_id;
  INSERT INTO public.script_sections (script_id, section_order, linked_slide_number, title, content,
                                      estimated_duration_seconds, cue_words)
  SELECT p_script_id, x.section_order, x.linked_slide_number, x.title, x.content, x.estimated_duration_seconds,
         x.cue_words
  FROM jsonb_to_recordset(p_sections) AS x(section_order bigint, linked_slide_number bigint, title text, content text,
                                           estimated_duration_seconds bigint, cue_words text[]);
END
$$;
GRANT EXECUTE ON FUNCTION public.replace_sections(uuid, jsonb) TO authenticated;
