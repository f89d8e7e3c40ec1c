-- An attachment's upload may replace a file left by an earlier try whose row was never
-- written, but never a file that an attachment row already describes.
CREATE POLICY objects_ticket_attachment_kept ON storage.objects AS RESTRICTIVE FOR UPDATE TO authenticated
  USING (bucket_id <> 'ticket-attachments'
         OR NOT EXISTS (SELECT 1 FROM public.ticket_attachments a WHERE a.storage_path = objects.name));
