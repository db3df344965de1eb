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
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.TimeUnit;
import java.util.function.Consumer;
import java.util.function.Predicate;

/**
 * The accept thread's work: accepts connections on the listening channels and reads their request heads as the
 * bytes arrive, on one selector, so that a client that sends slowly holds no serving thread. A whole head (or
 * one that can no longer be valid) is handed over; a client silent for the read time-out, or not done by the
 * request deadline, is closed without an answer. Each remote address may hold only a few connections open at
 * once; the newest beyond that is closed at once.
 */
final class HeadGatherer implements Runnable {
  /** Open connections per remote address, and per loopback address (the desktop, its page and a proxy). */
  static final int REMOTE_CONNECTIONS = 8;
  static final int LOOPBACK_CONNECTIONS = 32;
  /** The longest head that can still be valid: the request line with its line end, then the header block. */
  static final int MAX_HEAD = HttpRequest.MAX_REQUEST_LINE + 2 + HttpRequest.MAX_HEADER_BYTES;
  private static final long SWEEP_NANOS = TimeUnit.MILLISECONDS.toNanos(50);

  /** One connection from its accept until it is closed, by whoever holds it then. */
  static final class Connection {
    final SocketChannel channel;
    final InetAddress remote;
    final long acceptedAt;
    private final Map<InetAddress, Integer> open;
    private ByteBuffer head = ByteBuffer.allocate(2048);
    private long lastReadAt;
    private int scanned;
    private int lineStart;
    private int lines;
    private boolean released;

    Connection(SocketChannel channel, InetAddress remote, long now, Map<InetAddress, Integer> open) {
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

    /** Closes the connection and frees its place among its address's connections; once only. */
    void close() {
      synchronized (this) {
        if (released) {
          return;
        }
        released = true;
      }
      try {
        // The end of the answer goes out now, even while the selector still holds the channel's key.
        channel.shutdownOutput();
      } catch (IOException ignored) {
        // A connection that is gone already.
      }
      closeQuietly(channel);
      release(open, remote);
    }

    /** Reads what has arrived; true when the head is whole, can no longer be valid, or the input ended. */
    boolean read(long now) throws IOException {
      if (!head.hasRemaining()) {
        head = ByteBuffer.allocate(Math.min(MAX_HEAD, head.capacity() * 2)).put(head.flip());
      }
      int n = channel.read(head);
      if (n < 0) {
        return true;
      }
      if (n > 0) {
        lastReadAt = now;
      }
      return headEnds() || head.position() >= MAX_HEAD;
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
  private final Predicate<Connection> handOver;
  private final Consumer<String> warning;
  private final Map<InetAddress, Integer> open = new ConcurrentHashMap<>();
  private final Set<Connection> gathering = new HashSet<>();
  private volatile boolean running = true;

  /**
   * `handOver` takes a connection whose head is read and answers true when it took it; a refused connection is
   * closed without an answer.
   */
  HeadGatherer(List<ServerSocketChannel> listening, MapHttpServer.Timeouts timeouts, Predicate<Connection> handOver,
      Consumer<String> warning) throws IOException {
    this.selector = Selector.open();
    this.listening = listening;
    this.timeouts = timeouts;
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
            readSome(key, (Connection) key.attachment(), now);
          }
        }
        selector.selectedKeys().clear();
        if (now - lastSweep >= SWEEP_NANOS) {
          lastSweep = now;
          gathering.removeIf(connection -> {
            if (connection.expired(now, timeouts)) {
              connection.close();
              return true;
            }
            return false;
          });
        }
      }
    } catch (IOException | ClosedSelectorException e) {
      if (running) {
        warning.accept("지도 HTTP 연결 수락 실패: " + e.getMessage());
      }
    } finally {
      gathering.forEach(Connection::close);
      gathering.clear();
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

  private void admit(SocketChannel channel, long now) {
    InetAddress remote;
    try {
      remote = ((InetSocketAddress) channel.getRemoteAddress()).getAddress();
    } catch (IOException e) {
      closeQuietly(channel);
      return;
    }
    if (open.merge(remote, 1, Integer::sum) > connectionCap(remote)) {
      release(open, remote);
      closeQuietly(channel);
      return;
    }
    Connection connection = new Connection(channel, remote, now, open);
    try {
      channel.configureBlocking(false);
      channel.register(selector, SelectionKey.OP_READ, connection);
      gathering.add(connection);
    } catch (IOException e) {
      connection.close();
    }
  }

  private void readSome(SelectionKey key, Connection connection, long now) {
    boolean whole;
    try {
      whole = connection.read(now);
    } catch (IOException e) {
      key.cancel();
      gathering.remove(connection);
      connection.close();
      return;
    }
    if (whole) {
      key.cancel();
      gathering.remove(connection);
      if (!handOver.test(connection)) {
        connection.close();
      }
    }
  }

  /** Gives back one of the address's places; an address without open connections is forgotten. */
  private static void release(Map<InetAddress, Integer> open, InetAddress remote) {
    open.computeIfPresent(remote, (address, count) -> count > 1 ? count - 1 : null);
  }

  /** How many connections an address may hold open at once. */
  static int connectionCap(InetAddress remote) {
    return MapHttpServer.isLoopback(remote) ? LOOPBACK_CONNECTIONS : REMOTE_CONNECTIONS;
  }

  private static void closeQuietly(Closeable closeable) {
    try {
      closeable.close();
    } catch (IOException ignored) {
      // Nothing more to do for a channel that is refused or done.
    }
  }
}
