// Storage through the client's bucket API, in the signed-in user's own folder.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { client, signedUp } from './support.mjs';

let bucket;
let folder;

const pdf = (text) => new Blob([text], { type: 'application/pdf' });

before(async () => {
  const { supabase, user } = await signedUp('storage');
  bucket = supabase.storage.from('presentation-sources');
  folder = user.id;
  const { error } = await bucket.upload(`${folder}/deck.pdf`, pdf('first'), { contentType: 'application/pdf' });
  assert.equal(error, null);
});

test('upload, download, exists and list', async () => {
  const { data } = await bucket.download(`${folder}/deck.pdf`);
  assert.equal(await data.text(), 'first');
  assert.equal((await bucket.exists(`${folder}/deck.pdf`)).data, true);
  assert.equal((await bucket.exists(`${folder}/none.pdf`)).data, false);
  const listed = await bucket.list(folder);
  assert.deepEqual(listed.data.map((item) => item.name), ['deck.pdf']);
});

test('copy and move', async () => {
  const copied = await bucket.copy(`${folder}/deck.pdf`, `${folder}/copy.pdf`);
  assert.equal(copied.error, null);
  const moved = await bucket.move(`${folder}/copy.pdf`, `${folder}/archive/copy.pdf`);
  assert.equal(moved.error, null);
  assert.equal(await (await bucket.download(`${folder}/archive/copy.pdf`)).data.text(), 'first');
  assert.equal((await bucket.exists(`${folder}/copy.pdf`)).data, false);
  const elsewhere = await bucket.move(`${folder}/deck.pdf`, '00000000-0000-4000-8000-000000000000/deck.pdf');
  assert.notEqual(elsewhere.error, null);
});

test('signed download addresses, one and many', async () => {
  const one = await bucket.createSignedUrl(`${folder}/deck.pdf`, 60);
  assert.equal(one.error, null);
  assert.equal(await (await fetch(one.data.signedUrl)).text(), 'first');
  const many = await bucket.createSignedUrls([`${folder}/deck.pdf`, `${folder}/none.pdf`], 60);
  assert.equal(many.error, null);
  assert.equal(many.data.length, 2);
  assert.equal(await (await fetch(many.data[0].signedUrl)).text(), 'first');
  assert.equal(many.data[1].signedUrl, null);
  assert.ok(many.data[1].error);
});

test('signed upload addresses store for their signer', async () => {
  const signed = await bucket.createSignedUploadUrl(`${folder}/guest.pdf`);
  assert.equal(signed.error, null);
  // Someone with only the address and the public key uploads.
  const guest = client().storage.from('presentation-sources');
  const stored = await guest.uploadToSignedUrl(`${folder}/guest.pdf`, signed.data.token, pdf('from a guest'));
  assert.equal(stored.error, null);
  assert.equal(await (await bucket.download(`${folder}/guest.pdf`)).data.text(), 'from a guest');
});

test('remove', async () => {
  const removed = await bucket.remove([`${folder}/archive/copy.pdf`]);
  assert.equal(removed.data.length, 1);
  assert.equal((await bucket.exists(`${folder}/archive/copy.pdf`)).data, false);
});
