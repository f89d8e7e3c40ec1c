-- A copy of a deck holds its own stored files: the source and the slides' images are objects
-- under the copy's folder, so removing either deck's folder leaves the other whole. The copy's
-- objects name the same stored bytes as the original's (no bytes are copied); the gateway
-- removes a version's file only once no object names it any more, so the unique index on
-- versions becomes a plain one.

DROP INDEX storage.objects_version;
CREATE INDEX objects_version ON storage.objects (version);

-- `path` moved from the folder of deck `deck` to that of deck `copy`, in the same letter case;
-- a path outside the deck's folder is kept as it is (nothing removes it with either deck).
CREATE FUNCTION access.path_in_copy(path text, deck uuid, copy uuid) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = '' AS $$
  SELECT CASE
    WHEN path IS NULL OR lower(split_part(path, '/', 2)) <> deck::text OR split_part(path, '/', 3) = '' THEN path
    ELSE split_part(path, '/', 1) || '/'
         || CASE WHEN split_part(path, '/', 2) = upper(split_part(path, '/', 2)) THEN upper(copy::text) ELSE copy::text END
         || substr(path, length(split_part(path, '/', 1)) + length(split_part(path, '/', 2)) + 2)
  END
$$;
GRANT EXECUTE ON FUNCTION access.path_in_copy(text, uuid, uuid) TO authenticated;

-- A copy of one of the caller's presentations with its slides, links and stored files, named
-- "<name> (Copy)" unless a name with more than white space is given. The original's objects
-- stay locked until the copy commits, so a removal cannot take a file the copy now names.
CREATE OR REPLACE FUNCTION public.duplicate_presentation(p_presentation_id uuid, p_new_name text DEFAULT NULL)
RETURNS uuid LANGUAGE plpgsql SECURITY INVOKER SET search_path = '' AS $$
DECLARE
  copy_id uuid := gen_random_uuid();
BEGIN
  INSERT INTO public.presentations (id, user_id, name, description, source_format, source_storage_path, external_url,
                                    is_starred, folder_id, target_duration_minutes)
  SELECT copy_id, p.user_id, coalesce(nullif(btrim(p_new_name), ''), left(p.name || ' (Copy)', 500)), p.description,
         p.source_format, access.path_in_copy(p.source_storage_path, p.id, copy_id), p.external_url, false,
         p.folder_id, p.target_duration_minutes
  FROM public.presentations p
  WHERE p.id = p_presentation_id AND p.user_id = auth.uid() AND p.deleted_at IS NULL;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'presentation not found' USING ERRCODE = 'P0002';
  END IF;
  INSERT INTO storage.objects (bucket_id, name, owner, version, size, content_type, cache_control)
  SELECT o.bucket_id, access.path_in_copy(o.name, p_presentation_id, copy_id), auth.uid(), o.version, o.size,
         o.content_type, o.cache_control
  FROM (SELECT * FROM storage.objects x
        WHERE x.bucket_id IN ('presentation-assets', 'presentation-sources')
          AND lower(split_part(x.name, '/', 1)) = auth.uid()::text
          AND lower(split_part(x.name, '/', 2)) = p_presentation_id::text AND split_part(x.name, '/', 3) <> ''
        FOR SHARE) o;
  INSERT INTO public.slides (presentation_id, slide_number, title, notes, thumbnail_path, full_image_path,
                             estimated_duration_seconds)
  SELECT copy_id, s.slide_number, s.title, s.notes, access.path_in_copy(s.thumbnail_path, p_presentation_id, copy_id),
         access.path_in_copy(s.full_image_path, p_presentation_id, copy_id), s.estimated_duration_seconds
  FROM public.slides s WHERE s.presentation_id = p_presentation_id;
  INSERT INTO public.presentation_links (presentation_id, url, title, description, link_type, display_order, favicon_url)
  SELECT copy_id, l.url, l.title, l.description, l.link_type, l.display_order, l.favicon_url
  FROM public.presentation_links l WHERE l.presentation_id = p_presentation_id;
  RETURN copy_id;
END
$$;
