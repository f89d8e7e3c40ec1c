-- The procedures of the two folder trees, presentation folders and speech folders, made from
-- one text so both trees behave alike. They run with the caller's rights: row-level security
-- hides every other user's folder, presentation and script, which then count as not found.
-- Moves take a per-user lock so two concurrent moves cannot build a cycle together.

DO $outer$
DECLARE
  tree record;
BEGIN
  FOR tree IN
    SELECT * FROM (VALUES
      ('presentation_folders', 'presentations', 'p_presentation_id', 'delete_presentations',
       'create_folder', 'rename_folder', 'delete_folder', 'move_presentation_to_folder', 'move_folder_to_folder'),
      ('speech_folders', 'scripts', 'p_script_id', 'delete_scripts',
       'create_speech_folder', 'rename_speech_folder', 'delete_speech_folder', 'move_script_to_folder',
       'move_speech_folder_to_folder'))
    AS t(folders, items, item_param, delete_mode, create_fn, rename_fn, delete_fn, move_item_fn, move_folder_fn)
  LOOP
    EXECUTE format($f$
      CREATE FUNCTION public.%2$I(p_name text, p_icon text, p_parent_folder_id uuid DEFAULT NULL)
      RETURNS public.%1$I LANGUAGE plpgsql SECURITY INVOKER SET search_path = '' AS $body$
      DECLARE
        created public.%1$I;
      BEGIN
        IF p_parent_folder_id IS NOT NULL
           AND NOT EXISTS (SELECT 1 FROM public.%1$I f WHERE f.id = p_parent_folder_id) THEN
          RAISE EXCEPTION 'folder not found' USING ERRCODE = 'P0002';
        END IF;
        INSERT INTO public.%1$I (name, icon, parent_folder_id) VALUES (p_name, p_icon, p_parent_folder_id)
        RETURNING * INTO created;
        RETURN created;
      END
      $body$;
      GRANT EXECUTE ON FUNCTION public.%2$I(text, text, uuid) TO authenticated;
    $f$, tree.folders, tree.create_fn);

    EXECUTE format($f$
      CREATE FUNCTION public.%2$I(p_folder_id uuid, p_name text, p_icon text DEFAULT NULL)
      RETURNS void LANGUAGE plpgsql SECURITY INVOKER SET search_path = '' AS $body$
      BEGIN
        UPDATE public.%1$I f SET name = p_name, icon = coalesce(p_icon, f.icon) WHERE f.id = p_folder_id;
        IF NOT FOUND THEN
          RAISE EXCEPTION 'folder not found' USING ERRCODE = 'P0002';
        END IF;
      END
      $body$;
      GRANT EXECUTE ON FUNCTION public.%2$I(uuid, text, text) TO authenticated;
    $f$, tree.folders, tree.rename_fn);

    -- "move_to_root" moves the folder's own items and sub-folders to the top level; the other
    -- mode puts every item of the folder's whole subtree in the trash (at the top level, so a
    -- restore finds it) and removes the subtree.
    EXECUTE format($f$
      CREATE FUNCTION public.%3$I(p_folder_id uuid, p_mode text)
      RETURNS void LANGUAGE plpgsql SECURITY INVOKER SET search_path = '' AS $body$
      BEGIN
        IF p_mode IS NULL OR p_mode NOT IN ('move_to_root', %4$L) THEN
          RAISE EXCEPTION 'unknown delete mode' USING ERRCODE = '22023';
        END IF;
        PERFORM pg_advisory_xact_lock(hashtext('folders:' || auth.uid()::text));
        IF NOT EXISTS (SELECT 1 FROM public.%1$I f WHERE f.id = p_folder_id) THEN
          RAISE EXCEPTION 'folder not found' USING ERRCODE = 'P0002';
        END IF;
        IF p_mode = 'move_to_root' THEN
          UPDATE public.%2$I i SET folder_id = NULL WHERE i.folder_id = p_folder_id;
          UPDATE public.%1$I f SET parent_folder_id = NULL WHERE f.parent_folder_id = p_folder_id;
        ELSE
          WITH RECURSIVE subtree AS (
            SELECT f.id FROM public.%1$I f WHERE f.id = p_folder_id
            UNION SELECT f.id FROM public.%1$I f JOIN subtree s ON f.parent_folder_id = s.id)
          UPDATE public.%2$I i SET deleted_at = coalesce(i.deleted_at, now()), folder_id = NULL
          WHERE i.folder_id IN (SELECT id FROM subtree);
        END IF;
        DELETE FROM public.%1$I f WHERE f.id = p_folder_id;
      END
      $body$;
      GRANT EXECUTE ON FUNCTION public.%3$I(uuid, text) TO authenticated;
    $f$, tree.folders, tree.items, tree.delete_fn, tree.delete_mode);

    EXECUTE format($f$
      CREATE FUNCTION public.%3$I(%4$I uuid, p_folder_id uuid DEFAULT NULL)
      RETURNS void LANGUAGE plpgsql SECURITY INVOKER SET search_path = '' AS $body$
      BEGIN
        IF p_folder_id IS NOT NULL AND NOT EXISTS (SELECT 1 FROM public.%1$I f WHERE f.id = p_folder_id) THEN
          RAISE EXCEPTION 'folder not found' USING ERRCODE = 'P0002';
        END IF;
        UPDATE public.%2$I i SET folder_id = p_folder_id WHERE i.id = %4$I;
        IF NOT FOUND THEN
          RAISE EXCEPTION 'item not found' USING ERRCODE = 'P0002';
        END IF;
      END
      $body$;
      GRANT EXECUTE ON FUNCTION public.%3$I(uuid, uuid) TO authenticated;
    $f$, tree.folders, tree.items, tree.move_item_fn, tree.item_param);

    EXECUTE format($f$
      CREATE FUNCTION public.%2$I(p_folder_id uuid, p_target_folder_id uuid DEFAULT NULL)
      RETURNS void LANGUAGE plpgsql SECURITY INVOKER SET search_path = '' AS $body$
      BEGIN
        PERFORM pg_advisory_xact_lock(hashtext('folders:' || auth.uid()::text));
        IF NOT EXISTS (SELECT 1 FROM public.%1$I f WHERE f.id = p_folder_id) THEN
          RAISE EXCEPTION 'folder not found' USING ERRCODE = 'P0002';
        END IF;
        IF p_target_folder_id IS NOT NULL THEN
          IF NOT EXISTS (SELECT 1 FROM public.%1$I f WHERE f.id = p_target_folder_id) THEN
            RAISE EXCEPTION 'folder not found' USING ERRCODE = 'P0002';
          END IF;
          IF EXISTS (WITH RECURSIVE subtree AS (
                       SELECT f.id FROM public.%1$I f WHERE f.id = p_folder_id
                       UNION SELECT f.id FROM public.%1$I f JOIN subtree s ON f.parent_folder_id = s.id)
                     SELECT 1 FROM subtree WHERE id = p_target_folder_id) THEN
            RAISE EXCEPTION 'a folder cannot move into itself or one of its sub-folders' USING ERRCODE = '22023';
          END IF;
        END IF;
        UPDATE public.%1$I f SET parent_folder_id = p_target_folder_id WHERE f.id = p_folder_id;
      END
      $body$;
      GRANT EXECUTE ON FUNCTION public.%2$I(uuid, uuid) TO authenticated;
    $f$, tree.folders, tree.move_folder_fn);
  END LOOP;
END
$outer$;
