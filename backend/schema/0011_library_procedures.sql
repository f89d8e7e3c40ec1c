-- The library's remote procedures. All run with the caller's rights, so row-level security
-- limits every statement to the caller's own rows; a row the caller cannot see is reported as
-- not found. Search text is always a bound parameter, matched literally.

-- The text as a LIKE pattern that matches it literally anywhere ("\" is the escape character).
CREATE FUNCTION public.like_contains(p_text text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT '%' || replace(replace(replace(coalesce(p_text, ''), '\', '\\'), '%', '\%'), '_', '\_') || '%'
$$;
GRANT EXECUTE ON FUNCTION public.like_contains(text) TO authenticated;

-- Presentations ---------------------------------------------------------------------------

CREATE FUNCTION public.search_presentations(p_query text) RETURNS SETOF public.presentations
LANGUAGE sql STABLE SECURITY INVOKER SET search_path = '' AS $$
  SELECT p.* FROM public.presentations p
  WHERE p.user_id = auth.uid() AND p.deleted_at IS NULL
    AND (p.name ILIKE public.like_contains(p_query) ESCAPE '\'
         OR p.description ILIKE public.like_contains(p_query) ESCAPE '\')
  ORDER BY p.last_accessed_at DESC, p.id
  LIMIT 1000
$$;
GRANT EXECUTE ON FUNCTION public.search_presentations(text) TO authenticated;

CREATE FUNCTION public.toggle_star(p_presentation_id uuid) RETURNS boolean
LANGUAGE plpgsql SECURITY INVOKER SET search_path = '' AS $$
DECLARE
  starred boolean;
BEGIN
  UPDATE public.presentations p SET is_starred = NOT p.is_starred
  WHERE p.id = p_presentation_id RETURNING p.is_starred INTO starred;
  IF starred IS NULL THEN
    RAISE EXCEPTION 'presentation not found' USING ERRCODE = 'P0002';
  END IF;
  RETURN starred;
END
$$;
GRANT EXECUTE ON FUNCTION public.toggle_star(uuid) TO authenticated;

-- Sets one column of one presentation by a fixed statement per action.
CREATE FUNCTION public.touch_presentation(p_presentation_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY INVOKER SET search_path = '' AS $$
BEGIN
  UPDATE public.presentations p SET last_accessed_at = now() WHERE p.id = p_presentation_id;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'presentation not found' USING ERRCODE = 'P0002';
  END IF;
END
$$;
GRANT EXECUTE ON FUNCTION public.touch_presentation(uuid) TO authenticated;

CREATE FUNCTION public.soft_delete_presentation(p_presentation_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY INVOKER SET search_path = '' AS $$
BEGIN
  UPDATE public.presentations p SET deleted_at = coalesce(p.deleted_at, now()) WHERE p.id = p_presentation_id;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'presentation not found' USING ERRCODE = 'P0002';
  END IF;
END
$$;
GRANT EXECUTE ON FUNCTION public.soft_delete_presentation(uuid) TO authenticated;

CREATE FUNCTION public.restore_presentation(p_presentation_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY INVOKER SET search_path = '' AS $$
BEGIN
  UPDATE public.presentations p SET deleted_at = NULL WHERE p.id = p_presentation_id;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'presentation not found' USING ERRCODE = 'P0002';
  END IF;
END
$$;
GRANT EXECUTE ON FUNCTION public.restore_presentation(uuid) TO authenticated;

-- Removes the row; its slides, links, sessions and sections' links go with it.
CREATE FUNCTION public.hard_delete_presentation(p_presentation_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY INVOKER SET search_path = '' AS $$
BEGIN
  DELETE FROM public.presentations p WHERE p.id = p_presentation_id;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'presentation not found' USING ERRCODE = 'P0002';
  END IF;
END
$$;
GRANT EXECUTE ON FUNCTION public.hard_delete_presentation(uuid) TO authenticated;

-- A copy of one of the caller's presentations with its slides' text and its links, named
-- "<name> (Copy)" unless a name with more than white space is given. Stored files are not shared with the copy: removing
-- the original for good deletes its files, which would leave a copy pointing at nothing.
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
  WHERE p.id = p_presentation_id AND p.deleted_at IS NULL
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

-- Slides ----------------------------------------------------------------------------------

-- Makes the presentation's slides exactly the given list: slides are matched by number,
-- changed or added, and the numbers not in the list are removed.
CREATE FUNCTION public.upsert_slides(p_presentation_id uuid, p_slides jsonb) RETURNS void
LANGUAGE plpgsql SECURITY INVOKER SET search_path = '' AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM public.presentations p WHERE p.id = p_presentation_id) THEN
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
GRANT EXECUTE ON FUNCTION public.upsert_slides(uuid, jsonb) TO authenticated;

-- Links -----------------------------------------------------------------------------------

-- Numbers the given links of the presentation 0, 1, 2, ... in list order; ids of other
-- presentations' links are ignored.
CREATE FUNCTION public.reorder_links(p_presentation_id uuid, p_ordered_ids uuid[]) RETURNS void
LANGUAGE plpgsql SECURITY INVOKER SET search_path = '' AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM public.presentations p WHERE p.id = p_presentation_id) THEN
    RAISE EXCEPTION 'presentation not found' USING ERRCODE = 'P0002';
  END IF;
  UPDATE public.presentation_links l SET display_order = o.position - 1
  FROM unnest(coalesce(p_ordered_ids, '{}')) WITH ORDINALITY AS o(id, position)
  WHERE l.id = o.id AND l.presentation_id = p_presentation_id;
END
$$;
GRANT EXECUTE ON FUNCTION public.reorder_links(uuid, uuid[]) TO authenticated;
