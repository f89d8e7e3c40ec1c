-- A file that an attachment row describes stays as it was sent: it can be neither replaced
-- (an earlier rule) nor removed, so no delete-then-upload can put other content or another
-- type under a sent attachment. And the bucket itself holds a support request to the bounds
-- the app keeps: at most five files of at most 10 MB each.

CREATE POLICY objects_ticket_attachment_not_removed ON storage.objects AS RESTRICTIVE FOR DELETE TO authenticated
  USING (bucket_id <> 'ticket-attachments'
         OR NOT EXISTS (SELECT 1 FROM public.ticket_attachments a WHERE a.storage_path = objects.name));

CREATE FUNCTION access.ticket_attachment_fits(object_name text, object_size bigint) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = '' AS $$
  SELECT object_size <= 10 * 1024 * 1024
     AND (SELECT count(*) FROM storage.objects o
          WHERE o.bucket_id = 'ticket-attachments' AND o.name <> object_name
            AND lower(split_part(o.name, '/', 1)) = lower(split_part(object_name, '/', 1))
            AND lower(split_part(o.name, '/', 2)) = lower(split_part(object_name, '/', 2))) < 5
$$;
GRANT EXECUTE ON FUNCTION access.ticket_attachment_fits(text, bigint) TO authenticated;

CREATE POLICY objects_ticket_attachment_bounds ON storage.objects AS RESTRICTIVE FOR INSERT TO authenticated
  WITH CHECK (bucket_id <> 'ticket-attachments' OR access.ticket_attachment_fits(name, size));
CREATE POLICY objects_ticket_attachment_bounds_update ON storage.objects AS RESTRICTIVE FOR UPDATE TO authenticated
  WITH CHECK (bucket_id <> 'ticket-attachments' OR access.ticket_attachment_fits(name, size));
