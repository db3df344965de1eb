package io.papermc.paper.threadedregions;

/** The class whose presence marks a Folia server; the fake server shows it only when it plays Folia. */
public final class RegionizedServer {
  private RegionizedServer() {}
}
