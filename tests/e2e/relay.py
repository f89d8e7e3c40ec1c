"""A network between the program and the stand-in that a road holds (the suite's own, on
loopback): requests to chosen addresses wait unsent until the road lets them go."""
import socket
import threading


class Relay:
    """A network between the program and the stand-in that a road holds: configured in the
    program's place of the stand-in, it passes every request on as sent, except that while a
    hold is asked, requests to addresses under its prefix past the first `passing` of them wait,
    unsent, until release(). It reads the requests it passes (their heads and bodies of a
    stated length); answers, and what follows an upgrade or a body of unstated length, it
    copies as they come."""

    def __init__(self, stand_in):
        self.stand_in, self.anon_key = stand_in, stand_in.anon_key
        self.server = socket.create_server(("127.0.0.1", 0))
        self.url = f"http://127.0.0.1:{self.server.getsockname()[1]}"
        self._changed = threading.Condition()
        self._prefix, self._passing, self._waiting = None, 0, 0
        self._hold = 0  # counts the releases: a request held before one goes, whatever hold follows
        self._closed = False
        self._sockets = set()
        threading.Thread(target=self._accept, daemon=True).start()

    def hold(self, prefix, passing=0):
        with self._changed:
            self._prefix, self._passing = prefix, passing

    def release(self):
        with self._changed:
            self._hold += 1
            self._prefix = None
            self._changed.notify_all()

    def waiting(self):
        """How many requests the hold keeps unsent now."""
        with self._changed:
            return self._waiting

    def close(self):
        with self._changed:
            self._closed = True
            self._changed.notify_all()
            sockets = list(self._sockets)
        self.server.close()
        for s in sockets:
            try:
                s.shutdown(socket.SHUT_RDWR)  # wakes the thread reading it
            except OSError:
                pass
            s.close()

    def _accept(self):
        while True:
            try:
                client, _ = self.server.accept()
            except OSError:
                return
            threading.Thread(target=self._serve, args=(client,), daemon=True).start()

    def _serve(self, client):
        with self._changed:
            if self._closed:
                client.close()
                return
            self._sockets.add(client)
        try:
            self._pass_requests(client)
        except OSError:
            pass
        finally:
            with self._changed:
                self._sockets.discard(client)
            client.close()

    def _pass_requests(self, client):
        """One connection of the program's. Its way on to the stand-in opens at its first request;
        a request held goes on a way opened once it is let go: the stand-in ends one that stays
        idle for long, and would end the program's connection with it."""
        upstream = None
        buffer = b""
        try:
            while True:
                while b"\r\n\r\n" not in buffer:
                    data = client.recv(65536)
                    if not data:
                        return
                    buffer += data
                end = buffer.index(b"\r\n\r\n") + 4
                lines = buffer[:end].split(b"\r\n")
                headers = dict((name.strip().lower(), value.strip().lower())
                               for name, _, value in (line.partition(b":") for line in lines[1:] if b":" in line))
                target = lines[0].split(b" ")[1].decode(errors="replace") if b" " in lines[0] else ""
                if self._held(target) and upstream is not None:
                    upstream.close(quietly=True)
                    upstream = None
                self._wait_turn(target)
                if upstream is None:
                    upstream = _Way(self, client)
                unstated = b"content-length" not in headers and b"transfer-encoding" in headers
                if b"upgrade" in headers.get(b"connection", b"") or unstated:
                    upstream.socket.sendall(buffer)
                    Relay._copy(client, upstream.socket)
                    return
                length = int(headers.get(b"content-length", b"0"))
                upstream.socket.sendall(buffer[:end + length])
                unsent = end + length - len(buffer)
                buffer = buffer[end + length:]
                while unsent > 0:
                    data = client.recv(min(65536, unsent))
                    if not data:
                        return
                    upstream.socket.sendall(data)
                    unsent -= len(data)
        finally:
            if upstream is not None:
                upstream.close()

    def _held(self, target):
        with self._changed:
            return self._prefix is not None and target.startswith(self._prefix) and self._passing == 0

    def _wait_turn(self, target):
        with self._changed:
            if self._prefix is None or not target.startswith(self._prefix):
                return
            if self._passing > 0:
                self._passing -= 1
                return
            hold = self._hold
            self._waiting += 1
            self._changed.wait_for(lambda: self._hold != hold or self._closed)
            self._waiting -= 1

    @staticmethod
    def _copy(source, target, quiet=None):
        """Copies until the source ends, then ends the target's way in too, unless `quiet` (an
        Event) is set by then."""
        try:
            while True:
                data = source.recv(65536)
                if not data:
                    break
                target.sendall(data)
            if quiet is None or not quiet.is_set():
                target.shutdown(socket.SHUT_WR)
        except OSError:
            pass


class _Way:
    """A relay's connection to the stand-in for one of the program's, whose answers it copies back."""

    def __init__(self, relay, client):
        self.relay, self.quiet = relay, threading.Event()
        self.socket = socket.create_connection(("127.0.0.1", relay.stand_in.port))
        with relay._changed:
            relay._sockets.add(self.socket)
        threading.Thread(target=Relay._copy, args=(self.socket, client, self.quiet), daemon=True).start()

    def close(self, quietly=False):
        """Ends the way; quietly, the program's connection stays open."""
        if quietly:
            self.quiet.set()
        with self.relay._changed:
            self.relay._sockets.discard(self.socket)
        try:
            self.socket.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.socket.close()
