-- Support tickets with their message threads and attached files. Everything is its owner's
-- alone; a user's message is always stored as that user's (sender, sender type "user", never
-- internal); staff-only messages never reach the user; an attachment is a bare file name stored
-- at "<user id>/<ticket id>/<file name>" in the "ticket-attachments" bucket.

CREATE TABLE public.support_tickets (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  user_id uuid NOT NULL DEFAULT auth.uid() REFERENCES auth.users (id) ON DELETE CASCADE,
  ticket_number bigint GENERATED ALWAYS AS IDENTITY UNIQUE,
  subject text NOT NULL CHECK (length(btrim(subject)) BETWEEN 1 AND 200),
  category text NOT NULL CHECK (category IN ('bug_report', 'feature_request', 'account_billing', 'general_question')),
  status text NOT NULL DEFAULT 'open' CHECK (status IN ('open', 'in_progress', 'waiting_on_user', 'resolved', 'closed')),
  priority text NOT NULL DEFAULT 'normal' CHECK (priority IN ('low', 'normal', 'high', 'urgent')),
  device_type text CHECK (device_type IS NULL OR device_type IN ('ios', 'macos', 'watchos', 'web')),
  app_version text CHECK (app_version IS NULL OR length(app_version) <= 100),
  os_version text CHECK (os_version IS NULL OR length(os_version) <= 100),
  assigned_to uuid REFERENCES auth.users (id) ON DELETE SET NULL,
  first_response_at timestamptz,
  resolved_at timestamptz,
  closed_at timestamptz,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX support_tickets_user ON public.support_tickets (user_id, created_at DESC);
ALTER TABLE public.support_tickets ENABLE ROW LEVEL SECURITY;
GRANT SELECT ON public.support_tickets TO authenticated;
CREATE POLICY support_tickets_select_own ON public.support_tickets FOR SELECT TO authenticated
  USING (user_id = auth.uid());
CREATE TRIGGER support_tickets_updated_at BEFORE UPDATE ON public.support_tickets
  FOR EACH ROW EXECUTE FUNCTION public.set_updated_at();

CREATE TABLE public.ticket_messages (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  ticket_id uuid NOT NULL REFERENCES public.support_tickets (id) ON DELETE CASCADE,
  sender_id uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
  sender_type text NOT NULL CHECK (sender_type IN ('user', 'admin')),
  body text NOT NULL CHECK (length(btrim(body)) BETWEEN 1 AND 10000),
  is_internal boolean NOT NULL DEFAULT false,
  created_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX ticket_messages_ticket ON public.ticket_messages (ticket_id, created_at);
ALTER TABLE public.ticket_messages ENABLE ROW LEVEL SECURITY;
GRANT SELECT ON public.ticket_messages TO authenticated;
GRANT INSERT (ticket_id, sender_id, sender_type, body) ON public.ticket_messages TO authenticated;
CREATE POLICY ticket_messages_select_own ON public.ticket_messages FOR SELECT TO authenticated
  USING (NOT is_internal AND EXISTS (SELECT 1 FROM public.support_tickets t WHERE t.id = ticket_id AND t.user_id = auth.uid()));
CREATE POLICY ticket_messages_insert_own ON public.ticket_messages FOR INSERT TO authenticated
  WITH CHECK (sender_id = auth.uid() AND sender_type = 'user' AND NOT is_internal
              AND EXISTS (SELECT 1 FROM public.support_tickets t WHERE t.id = ticket_id AND t.user_id = auth.uid()));

-- A file name without folders, parent references or control characters.
CREATE FUNCTION access.is_bare_file_name(name text) RETURNS boolean
LANGUAGE sql IMMUTABLE SET search_path = '' AS $$
  SELECT name IS NOT NULL AND length(name) BETWEEN 1 AND 255 AND name !~ '[/\\[:cntrl:]]'
         AND position('..' IN name) = 0 AND name <> '.'
$$;

-- Whether `name` is "<caller's id>/<one of the caller's tickets>/<bare file name>".
CREATE FUNCTION access.is_own_ticket_attachment_path(name text) RETURNS boolean
LANGUAGE sql STABLE SET search_path = '' AS $$
  SELECT cardinality(parts) = 3 AND lower(parts[1]) = auth.uid()::text AND access.is_bare_file_name(parts[3])
         AND EXISTS (SELECT 1 FROM public.support_tickets t WHERE t.id::text = lower(parts[2]) AND t.user_id = auth.uid())
  FROM (SELECT string_to_array(name, '/') AS parts) s
$$;
GRANT EXECUTE ON FUNCTION access.is_bare_file_name(text), access.is_own_ticket_attachment_path(text) TO authenticated;

CREATE TABLE public.ticket_attachments (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  ticket_id uuid NOT NULL REFERENCES public.support_tickets (id) ON DELETE CASCADE,
  message_id uuid REFERENCES public.ticket_messages (id) ON DELETE SET NULL,
  uploaded_by uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
  file_name text NOT NULL CHECK (access.is_bare_file_name(file_name)),
  file_size bigint NOT NULL CHECK (file_size >= 0),
  content_type text NOT NULL CHECK (length(content_type) BETWEEN 1 AND 255),
  storage_path text NOT NULL UNIQUE,
  created_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX ticket_attachments_ticket ON public.ticket_attachments (ticket_id, created_at);
ALTER TABLE public.ticket_attachments ENABLE ROW LEVEL SECURITY;
GRANT SELECT ON public.ticket_attachments TO authenticated;
GRANT INSERT (ticket_id, message_id, uploaded_by, file_name, file_size, content_type, storage_path)
  ON public.ticket_attachments TO authenticated;
CREATE POLICY ticket_attachments_select_own ON public.ticket_attachments FOR SELECT TO authenticated
  USING (EXISTS (SELECT 1 FROM public.support_tickets t WHERE t.id = ticket_id AND t.user_id = auth.uid()));
-- The row must describe the caller's own file, already stored at its place with its size.
CREATE POLICY ticket_attachments_insert_own ON public.ticket_attachments FOR INSERT TO authenticated
  WITH CHECK (uploaded_by = auth.uid()
              AND EXISTS (SELECT 1 FROM public.support_tickets t WHERE t.id = ticket_id AND t.user_id = auth.uid())
              AND storage_path = upper(auth.uid()::text) || '/' || upper(ticket_id::text) || '/' || file_name
              AND (message_id IS NULL OR EXISTS (SELECT 1 FROM public.ticket_messages m
                                                 WHERE m.id = ticket_attachments.message_id
                                                   AND m.ticket_id = ticket_attachments.ticket_id))
              AND EXISTS (SELECT 1 FROM storage.objects o WHERE o.bucket_id = 'ticket-attachments'
                          AND o.name = storage_path AND o.size = file_size));

-- The bucket takes only that layout: other folders and names are refused for every use,
-- signed addresses included.
CREATE POLICY objects_ticket_attachment_layout ON storage.objects AS RESTRICTIVE FOR ALL TO authenticated
  USING (bucket_id <> 'ticket-attachments' OR access.is_own_ticket_attachment_path(name))
  WITH CHECK (bucket_id <> 'ticket-attachments' OR access.is_own_ticket_attachment_path(name));

-- The caller's tickets with the figures of their public thread, newest first.
CREATE FUNCTION public.get_my_support_tickets()
RETURNS TABLE (id uuid, ticket_number bigint, subject text, category text, status text, priority text,
               created_at timestamptz, updated_at timestamptz, message_count bigint, last_message_at timestamptz,
               last_message_preview text, last_message_sender_type text, attachment_count bigint)
LANGUAGE sql STABLE SECURITY INVOKER SET search_path = '' AS $$
  SELECT t.id, t.ticket_number, t.subject, t.category, t.status, t.priority, t.created_at, t.updated_at,
         (SELECT count(*) FROM public.ticket_messages m WHERE m.ticket_id = t.id AND NOT m.is_internal),
         last.created_at, left(last.body, 200), last.sender_type,
         (SELECT count(*) FROM public.ticket_attachments a WHERE a.ticket_id = t.id)
  FROM public.support_tickets t
  LEFT JOIN LATERAL (SELECT m.created_at, m.body, m.sender_type FROM public.ticket_messages m
                     WHERE m.ticket_id = t.id AND NOT m.is_internal
                     ORDER BY m.created_at DESC, m.id DESC LIMIT 1) last ON true
  WHERE t.user_id = auth.uid()
  ORDER BY t.created_at DESC, t.id
$$;

-- Opens a ticket for the caller with its first message.
CREATE FUNCTION public.create_support_ticket(p_subject text, p_category text, p_body text, p_device_type text,
  p_app_version text, p_os_version text, OUT ticket_id uuid, OUT message_id uuid)
RETURNS record LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
DECLARE
  caller uuid := auth.uid();
BEGIN
  IF caller IS NULL THEN
    RAISE EXCEPTION 'not signed in' USING ERRCODE = '42501';
  END IF;
  INSERT INTO public.support_tickets (user_id, subject, category, device_type, app_version, os_version)
  VALUES (caller, p_subject, p_category, p_device_type, p_app_version, p_os_version)
  RETURNING support_tickets.id INTO ticket_id;
  INSERT INTO public.ticket_messages (ticket_id, sender_id, sender_type, body, is_internal)
  VALUES (ticket_id, caller, 'user', p_body, false)
  RETURNING ticket_messages.id INTO message_id;
END
$$;

GRANT EXECUTE ON FUNCTION public.get_my_support_tickets(),
  public.create_support_ticket(text, text, text, text, text, text) TO authenticated;
