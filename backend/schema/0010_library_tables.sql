-- The whole presentation library and speech-script data: folders, the remaining columns of
-- presentations and scripts, slides, links, sections and per-user teleprompter settings.
-- Every row is reachable only by its owner, directly or through the presentation or script it
-- belongs to; columns the server owns (counts, orders, timestamps) are set by triggers.

-- Bumps updated_at only when something other than the access time changed, so opening a
-- presentation or script does not reorder lists sorted by their last change.
CREATE FUNCTION public.set_updated_at_unless_touch() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF (to_jsonb(NEW) - 'last_accessed_at' - 'updated_at') IS DISTINCT FROM
     (to_jsonb(OLD) - 'last_accessed_at' - 'updated_at') THEN
    NEW.updated_at := now();
  END IF;
  RETURN NEW;
END
$$;
GRANT EXECUTE ON FUNCTION public.set_updated_at_unless_touch() TO authenticated;

-- Folders: two separate trees of the same shape.
CREATE TABLE public.presentation_folders (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  user_id uuid NOT NULL DEFAULT auth.uid() REFERENCES auth.users (id) ON DELETE CASCADE,
  parent_folder_id uuid REFERENCES public.presentation_folders (id) ON DELETE CASCADE,
  name text NOT NULL CHECK (length(btrim(name)) BETWEEN 1 AND 200),
  icon text NOT NULL DEFAULT 'folder' CHECK (length(icon) BETWEEN 1 AND 100),
  display_order bigint NOT NULL DEFAULT 0,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL DEFAULT now(),
  CHECK (parent_folder_id IS DISTINCT FROM id)
);
CREATE INDEX presentation_folders_user_id ON public.presentation_folders (user_id);
CREATE INDEX presentation_folders_parent ON public.presentation_folders (parent_folder_id);

CREATE TABLE public.speech_folders (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  user_id uuid NOT NULL DEFAULT auth.uid() REFERENCES auth.users (id) ON DELETE CASCADE,
  parent_folder_id uuid REFERENCES public.speech_folders (id) ON DELETE CASCADE,
  name text NOT NULL CHECK (length(btrim(name)) BETWEEN 1 AND 200),
  icon text NOT NULL DEFAULT 'folder' CHECK (length(icon) BETWEEN 1 AND 100),
  display_order bigint NOT NULL DEFAULT 0,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL DEFAULT now(),
  CHECK (parent_folder_id IS DISTINCT FROM id)
);
CREATE INDEX speech_folders_user_id ON public.speech_folders (user_id);
CREATE INDEX speech_folders_parent ON public.speech_folders (parent_folder_id);

-- A folder's parent must be a folder of the same owner (checked here rather than in the
-- policy, which cannot read its own table), and a folder placed under a new parent goes after
-- its new siblings.
CREATE FUNCTION public.folder_server_columns() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  parent_found boolean;
BEGIN
  IF NEW.parent_folder_id IS NOT NULL THEN
    EXECUTE format('SELECT EXISTS (SELECT 1 FROM %I.%I WHERE id = $1 AND user_id = $2)', TG_TABLE_SCHEMA, TG_TABLE_NAME)
      INTO parent_found USING NEW.parent_folder_id, NEW.user_id;
    IF NOT parent_found THEN
      RAISE EXCEPTION 'folder not found' USING ERRCODE = 'P0002';
    END IF;
  END IF;
  IF TG_OP = 'INSERT' OR NEW.parent_folder_id IS DISTINCT FROM OLD.parent_folder_id THEN
    EXECUTE format('SELECT coalesce(max(display_order) + 1, 0) FROM %I.%I
                    WHERE user_id = $1 AND parent_folder_id IS NOT DISTINCT FROM $2 AND id <> $3',
                   TG_TABLE_SCHEMA, TG_TABLE_NAME)
      INTO NEW.display_order USING NEW.user_id, NEW.parent_folder_id, NEW.id;
  ELSE
    NEW.display_order := OLD.display_order;
  END IF;
  RETURN NEW;
END
$$;
GRANT EXECUTE ON FUNCTION public.folder_server_columns() TO authenticated;

DO $$
DECLARE
  t text;
BEGIN
  FOREACH t IN ARRAY ARRAY['presentation_folders', 'speech_folders'] LOOP
    EXECUTE format('ALTER TABLE public.%I ENABLE ROW LEVEL SECURITY', t);
    EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON public.%I TO authenticated', t);
    EXECUTE format('CREATE POLICY %I ON public.%I FOR ALL TO authenticated
                    USING (user_id = auth.uid()) WITH CHECK (user_id = auth.uid())', t || '_own', t);
    EXECUTE format('CREATE TRIGGER %I BEFORE INSERT OR UPDATE ON public.%I
                    FOR EACH ROW EXECUTE FUNCTION public.folder_server_columns()', t || '_server_columns', t);
    EXECUTE format('CREATE TRIGGER %I BEFORE UPDATE ON public.%I FOR EACH ROW EXECUTE FUNCTION public.set_updated_at()',
                   t || '_updated_at', t);
  END LOOP;
END
$$;

-- Presentations: the columns beyond the first few.
ALTER TABLE public.presentations
  ADD COLUMN description text,
  ADD COLUMN source_format text NOT NULL DEFAULT 'pdf' CHECK (source_format IN (
    'pdf', 'pptx', 'keynote', 'present_native', 'google_slides', 'figma', 'canva', 'gamma', 'pitch',
    'prezi', 'beautiful_ai', 'visme', 'slidebean', 'powtoon', 'url')),
  ADD COLUMN source_storage_path text,
  ADD COLUMN external_url text,
  ADD COLUMN slide_count bigint NOT NULL DEFAULT 0,
  ADD COLUMN folder_id uuid REFERENCES public.presentation_folders (id) ON DELETE SET NULL,
  ADD COLUMN target_duration_minutes bigint CHECK (target_duration_minutes IS NULL OR target_duration_minutes >= 0);
CREATE INDEX presentations_user_active ON public.presentations (user_id, last_accessed_at DESC) WHERE deleted_at IS NULL;
CREATE INDEX presentations_folder_id ON public.presentations (folder_id);

-- A presentation may sit only in one of its owner's folders.
DROP POLICY presentations_insert_own ON public.presentations;
DROP POLICY presentations_update_own ON public.presentations;
CREATE POLICY presentations_insert_own ON public.presentations FOR INSERT TO authenticated
  WITH CHECK (user_id = auth.uid() AND (folder_id IS NULL OR EXISTS (
    SELECT 1 FROM public.presentation_folders f WHERE f.id = folder_id AND f.user_id = auth.uid())));
CREATE POLICY presentations_update_own ON public.presentations FOR UPDATE TO authenticated
  USING (user_id = auth.uid())
  WITH CHECK (user_id = auth.uid() AND (folder_id IS NULL OR EXISTS (
    SELECT 1 FROM public.presentation_folders f WHERE f.id = folder_id AND f.user_id = auth.uid())));

-- The slide count belongs to the server: a new row starts at 0, and only the slide triggers
-- (which run one level down) change it afterwards.
CREATE FUNCTION public.presentations_server_columns() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'INSERT' THEN
    NEW.slide_count := 0;
  ELSIF pg_trigger_depth() <= 1 THEN
    NEW.slide_count := OLD.slide_count;
  END IF;
  RETURN NEW;
END
$$;
GRANT EXECUTE ON FUNCTION public.presentations_server_columns() TO authenticated;
CREATE TRIGGER presentations_server_columns BEFORE INSERT OR UPDATE ON public.presentations
  FOR EACH ROW EXECUTE FUNCTION public.presentations_server_columns();
DROP TRIGGER presentations_updated_at ON public.presentations;
CREATE TRIGGER presentations_updated_at BEFORE UPDATE ON public.presentations
  FOR EACH ROW EXECUTE FUNCTION public.set_updated_at_unless_touch();

-- Scripts: the speech folder, and a presentation and folder of the same owner only.
ALTER TABLE public.scripts
  ADD CONSTRAINT scripts_folder_id_fkey FOREIGN KEY (folder_id) REFERENCES public.speech_folders (id) ON DELETE SET NULL;
CREATE INDEX scripts_user_active ON public.scripts (user_id, updated_at DESC) WHERE deleted_at IS NULL;
CREATE INDEX scripts_folder_id ON public.scripts (folder_id);
DROP POLICY scripts_insert_own ON public.scripts;
DROP POLICY scripts_update_own ON public.scripts;
CREATE POLICY scripts_insert_own ON public.scripts FOR INSERT TO authenticated
  WITH CHECK (user_id = auth.uid()
              AND (presentation_id IS NULL OR EXISTS (
                SELECT 1 FROM public.presentations p WHERE p.id = presentation_id AND p.user_id = auth.uid()))
              AND (folder_id IS NULL OR EXISTS (
                SELECT 1 FROM public.speech_folders f WHERE f.id = folder_id AND f.user_id = auth.uid())));
CREATE POLICY scripts_update_own ON public.scripts FOR UPDATE TO authenticated
  USING (user_id = auth.uid())
  WITH CHECK (user_id = auth.uid()
              AND (presentation_id IS NULL OR EXISTS (
                SELECT 1 FROM public.presentations p WHERE p.id = presentation_id AND p.user_id = auth.uid()))
              AND (folder_id IS NULL OR EXISTS (
                SELECT 1 FROM public.speech_folders f WHERE f.id = folder_id AND f.user_id = auth.uid())));
-- Every stored settings object carries all thirteen keys the client requires.
ALTER TABLE public.scripts ADD CONSTRAINT scripts_settings_complete CHECK (settings ?& ARRAY[
  'scroll_speed', 'font_size_pt', 'font_family', 'background_color', 'text_color', 'highlight_color',
  'line_spacing', 'margin_px', 'mirror_horizontal', 'mirror_vertical', 'highlight_current_line',
  'voice_activated', 'countdown_seconds']) NOT VALID;
DROP TRIGGER scripts_updated_at ON public.scripts;
CREATE TRIGGER scripts_updated_at BEFORE UPDATE ON public.scripts
  FOR EACH ROW EXECUTE FUNCTION public.set_updated_at_unless_touch();

-- Slides.
CREATE TABLE public.slides (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  presentation_id uuid NOT NULL REFERENCES public.presentations (id) ON DELETE CASCADE,
  slide_number bigint NOT NULL CHECK (slide_number >= 0),
  title text,
  notes text,
  thumbnail_path text,
  full_image_path text,
  estimated_duration_seconds bigint CHECK (estimated_duration_seconds IS NULL OR estimated_duration_seconds >= 0),
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL DEFAULT now(),
  UNIQUE (presentation_id, slide_number)
);
ALTER TABLE public.slides ENABLE ROW LEVEL SECURITY;
GRANT SELECT, INSERT, UPDATE, DELETE ON public.slides TO authenticated;
CREATE POLICY slides_own ON public.slides FOR ALL TO authenticated
  USING (EXISTS (SELECT 1 FROM public.presentations p WHERE p.id = presentation_id AND p.user_id = auth.uid()))
  WITH CHECK (EXISTS (SELECT 1 FROM public.presentations p WHERE p.id = presentation_id AND p.user_id = auth.uid()));
CREATE TRIGGER slides_updated_at BEFORE UPDATE ON public.slides
  FOR EACH ROW EXECUTE FUNCTION public.set_updated_at();
-- A slide stays with its presentation.
CREATE FUNCTION public.slides_keep_presentation() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  NEW.presentation_id := OLD.presentation_id;
  RETURN NEW;
END
$$;
GRANT EXECUTE ON FUNCTION public.slides_keep_presentation() TO authenticated;
CREATE TRIGGER slides_keep_presentation BEFORE UPDATE ON public.slides
  FOR EACH ROW EXECUTE FUNCTION public.slides_keep_presentation();

-- Keeps presentations.slide_count equal to the number of its slide rows. Runs with the
-- definer's rights so the count is exact whoever changed the slides; it only ever recounts
-- presentations whose slides the statement touched.
CREATE FUNCTION public.recount_slides() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
BEGIN
  UPDATE public.presentations p
  SET slide_count = (SELECT count(*) FROM public.slides s WHERE s.presentation_id = p.id)
  WHERE p.id IN (SELECT DISTINCT c.presentation_id FROM changed c);
  RETURN NULL;
END
$$;
CREATE TRIGGER slides_count_insert AFTER INSERT ON public.slides
  REFERENCING NEW TABLE AS changed FOR EACH STATEMENT EXECUTE FUNCTION public.recount_slides();
CREATE TRIGGER slides_count_delete AFTER DELETE ON public.slides
  REFERENCING OLD TABLE AS changed FOR EACH STATEMENT EXECUTE FUNCTION public.recount_slides();

-- Links of a presentation; only web addresses.
CREATE TABLE public.presentation_links (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  presentation_id uuid NOT NULL REFERENCES public.presentations (id) ON DELETE CASCADE,
  url text NOT NULL CONSTRAINT presentation_links_url_http CHECK (url ~* '^https?://[^[:space:]]+$' AND length(url) <= 2048),
  title text NOT NULL CHECK (length(title) <= 500),
  description text,
  link_type text NOT NULL CHECK (link_type IN ('source', 'resource', 'reference', 'video', 'demo', 'other')),
  display_order bigint NOT NULL DEFAULT 0,
  favicon_url text CONSTRAINT presentation_links_favicon_http CHECK (favicon_url IS NULL OR favicon_url ~* '^https?://'),
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX presentation_links_presentation ON public.presentation_links (presentation_id, display_order);
ALTER TABLE public.presentation_links ENABLE ROW LEVEL SECURITY;
GRANT SELECT, INSERT, UPDATE, DELETE ON public.presentation_links TO authenticated;
CREATE POLICY presentation_links_own ON public.presentation_links FOR ALL TO authenticated
  USING (EXISTS (SELECT 1 FROM public.presentations p WHERE p.id = presentation_id AND p.user_id = auth.uid()))
  WITH CHECK (EXISTS (SELECT 1 FROM public.presentations p WHERE p.id = presentation_id AND p.user_id = auth.uid()));
CREATE TRIGGER presentation_links_updated_at BEFORE UPDATE ON public.presentation_links
  FOR EACH ROW EXECUTE FUNCTION public.set_updated_at();

-- Sections (the bullets) of a script.
CREATE TABLE public.script_sections (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  script_id uuid NOT NULL REFERENCES public.scripts (id) ON DELETE CASCADE,
  section_order bigint NOT NULL,
  linked_slide_number bigint,
  title text,
  content text NOT NULL,
  estimated_duration_seconds bigint CHECK (estimated_duration_seconds IS NULL OR estimated_duration_seconds >= 0),
  cue_words text[] NOT NULL DEFAULT '{}' CHECK (array_position(cue_words, NULL) IS NULL),
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX script_sections_script ON public.script_sections (script_id, section_order);
ALTER TABLE public.script_sections ENABLE ROW LEVEL SECURITY;
GRANT SELECT, INSERT, UPDATE, DELETE ON public.script_sections TO authenticated;
CREATE POLICY script_sections_own ON public.script_sections FOR ALL TO authenticated
  USING (EXISTS (SELECT 1 FROM public.scripts s WHERE s.id = script_id AND s.user_id = auth.uid()))
  WITH CHECK (EXISTS (SELECT 1 FROM public.scripts s WHERE s.id = script_id AND s.user_id = auth.uid()));
CREATE TRIGGER script_sections_updated_at BEFORE UPDATE ON public.script_sections
  FOR EACH ROW EXECUTE FUNCTION public.set_updated_at();

-- One teleprompter settings object per user.
CREATE TABLE public.user_teleprompter_settings (
  user_id uuid PRIMARY KEY DEFAULT auth.uid() REFERENCES auth.users (id) ON DELETE CASCADE,
  settings jsonb NOT NULL CHECK (jsonb_typeof(settings) = 'object' AND settings ?& ARRAY[
    'scroll_speed', 'font_size_pt', 'font_family', 'background_color', 'text_color', 'highlight_color',
    'line_spacing', 'margin_px', 'mirror_horizontal', 'mirror_vertical', 'highlight_current_line',
    'voice_activated', 'countdown_seconds']),
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL DEFAULT now()
);
ALTER TABLE public.user_teleprompter_settings ENABLE ROW LEVEL SECURITY;
GRANT SELECT, INSERT, UPDATE, DELETE ON public.user_teleprompter_settings TO authenticated;
CREATE POLICY user_teleprompter_settings_own ON public.user_teleprompter_settings FOR ALL TO authenticated
  USING (user_id = auth.uid()) WITH CHECK (user_id = auth.uid());
CREATE TRIGGER user_teleprompter_settings_updated_at BEFORE UPDATE ON public.user_teleprompter_settings
  FOR EACH ROW EXECUTE FUNCTION public.set_updated_at();
