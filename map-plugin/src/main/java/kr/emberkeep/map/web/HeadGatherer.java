package kr.emberkeep.map.web;

import java.io.Closeable;
import java.io.IOException;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.nio.ByteBuffer;
import java.nio.channels.ClosedSelectorException;
import java.nio.channels.SelectionKey;
import java.nio.channels.Selector;
import java.nio.channels.ServerSocketChannel;
import java.nio.channels.SocketChannel;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.function.Consumer;

/**
 * The accept thread's work: accepts connections on the listening channels and reads their request heads as the
 * bytes arrive, on one selector, so that a client that sends slowly holds no serving thread. A whole head (or
 * one that can no longer be valid) is handed over; a client silent for the read time-out, or not done by the
 * request deadline, is closed without an answer. Each address may hold only a few unfinished heads at once, and
 * all clients together only so many connections: past either cap the oldest unfinished heads give way to the new
 * connection. A whole request is never what gives way, nor, at an address's cap, a head younger than a second
 * (a client may connect and send a moment later).
 */
final class HeadGatherer implements Runnable {
  /** Unfinished heads per remote address, and per loopback address (the desktop, its page and a proxy). */
  static final int REMOTE_HEADS = 8;
  static final int LOOPBACK_HEADS = 32;
  /** Open connections in all: heads being read, requests waiting and requests being answered. */
  static final int MAX_CONNECTIONS = 1024;
  /** How long a new connection has to send its head before its address's cap can close it. */
  static final long HEAD_GRACE_MILLIS = 1000;
  private static final long HEAD_GRACE_NANOS = TimeUnit.MILLISECONDS.toNanos(HEAD_GRACE_MILLIS);
  /** The longest head that can still be valid: the request line with its line end, then the header block. */
  static final int MAX_HEAD = HttpRequest.MAX_REQUEST_LINE + 2 + HttpRequest.MAX_HEADER_BYTES;
  private static final long SWEEP_NANOS = TimeUnit.MILLISECONDS.toNanos(50);

  /** One connection from its accept until it is closed, by whoever holds it then. */
  static final class Connection {
    final SocketChannel channel;
    final InetAddress remote;
    final long acceptedAt;
    private final AtomicInteger open;
    private ByteBuffer head = ByteBuffer.allocate(2048);
    private long lastReadAt;
    private int scanned;
    private int lineStart;
    private int lines;
    private boolean released;

    Connection(SocketChannel channel, InetAddress remote, long now, AtomicInteger open) {
      this.channel = channel;
      this.remote = remote;
      this.acceptedAt = now;
      this.lastReadAt = now;
      this.open = open;
    }

    /** The bytes read so far. */
    byte[] bytes() {
      byte[] bytes = new byte[head.position()];
      head.get(0, bytes);
      return bytes;
    }

    /**
     * Closes the connection and gives back its place among all open connections; once only, from any thread.
     * A write under way on another thread fails then.
     */
    void close() {
      synchronized (this) {
        if (released) {
          return;
        }
        released = true;
      }
      open.decrementAndGet();
      try {
        // The end of the answer goes out now, even while the selector still holds the channel's key.
        channel.shutdownOutput();
      } catch (IOException ignored) {
        // A connection that is gone already.
      }
      closeQuietly(channel);
    }

    /** Writes a short answer without waiting (what the socket takes at once goes out), then closes. */
    void answerAndClose(byte[] answer) {
      try {
        channel.write(ByteBuffer.wrap(answer));
      } catch (IOException ignored) {
        // A client that went away.
      }
      close();
    }

    /** Reads all that has arrived; true when the head is whole, can no longer be valid, or the input ended. */
    boolean read(long now) throws IOException {
      while (true) {
        if (!head.hasRemaining()) {
          head = ByteBuffer.allocate(Math.min(MAX_HEAD, head.capacity() * 2)).put(head.flip());
        }
        int n = channel.read(head);
        if (n < 0) {
          return true;
        }
        if (n == 0) {
          return false;
        }
        lastReadAt = now;
        if (headEnds() || head.position() >= MAX_HEAD) {
          return true;
        }
      }
    }

    /**
     * Looks at the bytes not yet looked at, with the request reader's line rules: a line ends at a line feed,
     * a carriage return must come right before one. The head ends with a blank first line or an empty later
     * one; a broken line end or an overlong line ends it too, for the reader to refuse.
     */
    private boolean headEnds() {
      int end = head.position();
      for (int i = scanned; i < end; i++) {
        byte b = head.get(i);
        if (b == '\r') {
          if (i + 1 == end) {
            scanned = i;
            return false;
          }
          if (head.get(i + 1) != '\n') {
            return true;
          }
        } else if (b == '\n') {
          int contentEnd = i > lineStart && head.get(i - 1) == '\r' ? i - 1 : i;
          if (lines == 0 ? isBlank(lineStart, contentEnd) : contentEnd == lineStart) {
            return true;
          }
          lines++;
          lineStart = i + 1;
        } else if (i - lineStart >= HttpRequest.MAX_HEADER_LINE) {
          return true;
        }
      }
      scanned = end;
      return false;
    }

    private boolean isBlank(int from, int to) {
      for (int i = from; i < to; i++) {
        if (!Character.isWhitespace((char) (head.get(i) & 0xff))) {
          return false;
        }
      }
      return true;
    }

    boolean expired(long now, MapHttpServer.Timeouts timeouts) {
      return now - lastReadAt >= TimeUnit.MILLISECONDS.toNanos(timeouts.readMillis())
          || now - acceptedAt >= TimeUnit.MILLISECONDS.toNanos(timeouts.requestMillis());
    }
  }

  private final Selector selector;
  private final List<ServerSocketChannel> listening;
  private final MapHttpServer.Timeouts timeouts;
  private final int maxConnections;
  private final Consumer<Connection> handOver;
  private final Consumer<String> warning;
  /** Every open connection, whoever holds it. */
  private final AtomicInteger open = new AtomicInteger();
  /** The connections whose heads are being read, oldest first, in all and per address (this thread's only). */
  private final LinkedHashSet<Connection> gathering = new LinkedHashSet<>();
  private final Map<InetAddress, ArrayDeque<Connection>> gatheringOf = new HashMap<>();
  private volatile boolean running = true;

  /**
   * `handOver` takes every connection whose head is read: it answers it, or closes it when it cannot.
   * `maxConnections` bounds the open connections in all.
   */
  HeadGatherer(List<ServerSocketChannel> listening, MapHttpServer.Timeouts timeouts, int maxConnections,
      Consumer<Connection> handOver, Consumer<String> warning) throws IOException {
    this.selector = Selector.open();
    this.listening = listening;
    this.timeouts = timeouts;
    this.maxConnections = maxConnections;
    this.handOver = handOver;
    this.warning = warning;
    try {
      for (ServerSocketChannel channel : listening) {
        channel.configureBlocking(false);
        channel.register(selector, SelectionKey.OP_ACCEPT);
      }
    } catch (IOException e) {
      selector.close();
      throw e;
    }
  }

  /** Ends the loop; the loop then closes the listening channels and every connection it still holds. */
  void stop() {
    running = false;
    selector.wakeup();
  }

  @Override
  public void run() {
    long lastSweep = System.nanoTime();
    try {
      // Bounded by the server's life: stop() ends it.
      while (running) {
        selector.select(TimeUnit.NANOSECONDS.toMillis(SWEEP_NANOS) + 1);
        long now = System.nanoTime();
        for (SelectionKey key : selector.selectedKeys()) {
          if (!key.isValid()) {
            continue;
          }
          if (key.isAcceptable()) {
            acceptAll((ServerSocketChannel) key.channel(), now);
          } else if (key.isReadable()) {
            readSome((Connection) key.attachment(), now);
          }
        }
        selector.selectedKeys().clear();
        if (now - lastSweep >= SWEEP_NANOS) {
          lastSweep = now;
          List<Connection> expired = new ArrayList<>();
          for (Connection connection : gathering) {
            if (connection.expired(now, timeouts)) {
              expired.add(connection);
            }
          }
          for (Connection connection : expired) {
            forget(connection);
            connection.close();
          }
        }
      }
    } catch (IOException | ClosedSelectorException e) {
      if (running) {
        warning.accept("지도 HTTP 연결 수락 실패: " + e.getMessage());
      }
    } finally {
      gathering.forEach(Connection::close);
      gathering.clear();
      gatheringOf.clear();
      for (ServerSocketChannel channel : listening) {
        closeQuietly(channel);
      }
      try {
        selector.close();
      } catch (IOException ignored) {
        // The channels are closed already.
      }
    }
  }

  private void acceptAll(ServerSocketChannel server, long now) {
    while (true) {
      SocketChannel channel;
      try {
        channel = server.accept();
      } catch (IOException e) {
        if (running) {
          warning.accept("지도 HTTP 연결 수락 실패: " + e.getMessage());
        }
        return;
      }
      if (channel == null) {
        return;
      }
      admit(channel, now);
    }
  }

  /**
   * Takes a new connection. While its address holds its cap of unfinished heads or more, its oldest heads that
   * are past their grace give way; while all connections together are at their cap, the oldest unfinished heads
   * of all give way.
   */
  private void admit(SocketChannel channel, long now) {
    InetAddress remote;
    try {
      remote = ((InetSocketAddress) channel.getRemoteAddress()).getAddress();
    } catch (IOException e) {
      closeQuietly(channel);
      return;
    }
    ArrayDeque<Connection> ofAddress = gatheringOf.get(remote);
    // Bounded: each turn takes one connection out of the address's.
    while (ofAddress != null && ofAddress.size() >= headCap(remote)
        && now - ofAddress.peekFirst().acceptedAt >= HEAD_GRACE_NANOS) {
      settle(ofAddress.peekFirst(), now);
    }
    // Bounded: each turn takes one connection out of the gathering ones.
    while (open.get() >= maxConnections && !gathering.isEmpty()) {
      settle(gathering.iterator().next(), now);
    }
    if (open.get() >= maxConnections) {
      closeQuietly(channel);
      return;
    }
    open.incrementAndGet();
    Connection connection = new Connection(channel, remote, now, open);
    try {
      channel.configureBlocking(false);
      channel.register(selector, SelectionKey.OP_READ, connection);
      gathering.add(connection);
      gatheringOf.computeIfAbsent(remote, address -> new ArrayDeque<>()).addLast(connection);
    } catch (IOException e) {
      connection.close();
    }
  }

  private void readSome(Connection connection, long now) {
    boolean whole;
    try {
      whole = connection.read(now);
    } catch (IOException e) {
      forget(connection);
      connection.close();
      return;
    }
    if (whole) {
      forget(connection);
      handOver.accept(connection);
    }
  }

  /**
   * Takes a connection out of the gathering ones for good: what its client sent by now is read, a whole head is
   * handed over and an unfinished one closed.
   */
  private void settle(Connection connection, long now) {
    forget(connection);
    boolean whole;
    try {
      whole = connection.read(now);
    } catch (IOException e) {
      connection.close();
      return;
    }
    if (whole) {
      handOver.accept(connection);
    } else {
      connection.close();
    }
  }

  /** Ends the reading of a connection's head: it is no longer watched, nor counted among its address's heads. */
  private void forget(Connection connection) {
    SelectionKey key = connection.channel.keyFor(selector);
    if (key != null) {
      key.cancel();
    }
    gathering.remove(connection);
    ArrayDeque<Connection> ofAddress = gatheringOf.get(connection.remote);
    if (ofAddress != null && ofAddress.remove(connection) && ofAddress.isEmpty()) {
      gatheringOf.remove(connection.remote);
    }
  }

  /** How many unfinished heads an address may hold at once. */
  static int headCap(InetAddress remote) {
    return MapHttpServer.isLoopback(remote) ? LOOPBACK_HEADS : REMOTE_HEADS;
  }

  private static void closeQuietly(Closeable closeable) {
    try {
      closeable.close();
    } catch (IOException ignored) {
      // Nothing more to do for a channel that is refused or done.
    }
  }
}
