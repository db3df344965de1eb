package kr.emberkeep.map.fakeserver;

import java.util.ArrayList;
import java.util.List;
import org.bukkit.plugin.Plugin;
import org.bukkit.scheduler.BukkitScheduler;
import org.bukkit.scheduler.BukkitTask;

/** A scheduler that runs its tasks only when the test ticks it, on the test's thread. */
public final class FakeScheduler implements BukkitScheduler {
  private final class Task implements BukkitTask {
    final int id;
    final Plugin plugin;
    final Runnable body;
    final long period;
    long due;
    boolean cancelled;

    Task(int id, Plugin plugin, Runnable body, long due, long period) {
      this.id = id;
      this.plugin = plugin;
      this.body = body;
      this.due = due;
      this.period = period;
    }

    @Override
    public int getTaskId() {
      return id;
    }

    @Override
    public void cancel() {
      synchronized (FakeScheduler.this) {
        cancelled = true;
      }
    }
  }

  private final List<Task> tasks = new ArrayList<>();
  private final boolean folia;
  private long now;
  private int nextId = 1;

  /** On a Folia server every call of the global scheduler fails, as Folia's own does. */
  public FakeScheduler(boolean folia) {
    this.folia = folia;
  }

  @Override
  public synchronized BukkitTask runTask(Plugin plugin, Runnable task) {
    return add(plugin, task, 1, 0);
  }

  @Override
  public synchronized BukkitTask runTaskTimer(Plugin plugin, Runnable task, long delay, long period) {
    return add(plugin, task, Math.max(1, delay), Math.max(1, period));
  }

  private Task add(Plugin plugin, Runnable body, long delay, long period) {
    if (folia) {
      throw new UnsupportedOperationException("the global scheduler is not available on Folia");
    }
    Task task = new Task(nextId++, plugin, body, now + delay, period);
    tasks.add(task);
    return task;
  }

  @Override
  public synchronized void cancelTasks(Plugin plugin) {
    if (folia) {
      throw new UnsupportedOperationException("the global scheduler is not available on Folia");
    }
    tasks.removeIf(task -> task.plugin == plugin);
  }

  /** Tasks waiting to run, repeating ones included. */
  public synchronized int pending() {
    return tasks.size();
  }

  /** How many tasks were ever handed to this scheduler. */
  public synchronized int scheduled() {
    return nextId - 1;
  }

  /** Advances the clock by the given ticks, running every task that falls due in each. */
  public void tick(int ticks) {
    for (int i = 0; i < ticks; i++) {
      List<Task> due = new ArrayList<>();
      synchronized (this) {
        now++;
        for (Task task : tasks) {
          if (!task.cancelled && task.due <= now) {
            due.add(task);
          }
        }
        for (Task task : due) {
          if (task.period == 0) {
            tasks.remove(task);
          } else {
            task.due = now + task.period;
          }
        }
      }
      for (Task task : due) {
        boolean live;
        synchronized (this) {
          live = !task.cancelled && (task.period == 0 || tasks.contains(task));
        }
        if (live) {
          task.body.run();
        }
      }
    }
  }
}
