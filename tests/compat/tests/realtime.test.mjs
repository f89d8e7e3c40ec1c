// Realtime through the client, in protocol 1.0.0 and 2.0.0 (the client's default) and across
// them: broadcasts over the socket and over HTTP, and row changes.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { signedUp, collector, subscribed } from './support.mjs';

const clients = [];
after(async () => {
  // A client that never connected would hold the process open on disconnect().
  for (const supabase of clients) if (supabase.realtime.isConnected()) supabase.realtime.disconnect();
});

async function member(prefix, vsn) {
  const account = await signedUp(prefix, vsn);
  clients.push(account.supabase);
  return account;
}

for (const [senderVsn, receiverVsn] of [['1.0.0', '1.0.0'], ['2.0.0', '2.0.0'], ['1.0.0', '2.0.0'], ['2.0.0', '1.0.0']]) {
  test(`broadcasts from ${senderVsn} to ${receiverVsn}`, async () => {
    const sender = await member('rt-send', senderVsn);
    const receiver = await member('rt-receive', receiverVsn);
    assert.equal(sender.supabase.realtime.vsn ?? senderVsn, senderVsn);
    const topic = `room-${randomUUID().slice(0, 8)}`;
    const got = collector(4);
    await subscribed(receiver.supabase.channel(topic).on('broadcast', { event: '*' }, (message) => got.take(message)));
    const channel = await subscribed(sender.supabase.channel(topic, { config: { broadcast: { ack: true } } }));
    assert.equal(await channel.send({ type: 'broadcast', event: 'next', payload: { slide: 2 } }), 'ok');
    assert.deepEqual(await channel.httpSend('over-http', { slide: 3 }), { success: true });
    // A channel not joined (here of another client) sends over HTTP instead.
    const unjoined = (await member('rt-unjoined', senderVsn)).supabase.channel(topic);
    assert.equal(unjoined.state, 'closed');
    assert.equal(await unjoined.send({ type: 'broadcast', event: 'before-join', payload: { slide: 4 } }), 'ok');
    assert.equal(await channel.send({ type: 'broadcast', event: 'last', payload: { slide: 5 } }), 'ok');
    const messages = await got.finished;
    assert.deepEqual(messages.map((m) => [m.event, m.payload.slide]), [['next', 2], ['over-http', 3], ['before-join', 4], ['last', 5]]);
  });
}

for (const vsn of ['1.0.0', '2.0.0']) {
  test(`row changes in ${vsn}`, async () => {
    const { supabase, user } = await member('rt-rows', vsn);
    const got = collector(1);
    await subscribed(
      supabase
        .channel(`rows-${randomUUID().slice(0, 8)}`)
        .on('postgres_changes', { event: 'INSERT', schema: 'public', table: 'presentations', filter: `user_id=eq.${user.id}` },
          (change) => got.take(change)),
    );
    const inserted = await supabase.from('presentations').insert({ name: `live ${vsn}`, is_starred: false });
    assert.equal(inserted.error, null);
    const [change] = await got.finished;
    assert.equal(change.eventType, 'INSERT');
    assert.equal(change.new.name, `live ${vsn}`);
  });
}
