/**
 * Orders the answers of repeated loads: only the answer to the newest request may land, and a poll can see
 * whether a load is still out.
 */
export class LoadSequence {
  private newest = 0;
  private outstanding = 0;

  /** A new request; its ticket is the newest. */
  begin(): number {
    this.outstanding++;
    return ++this.newest;
  }

  /** Its answer has arrived. True when no later request was made in between, so the answer may be used. */
  end(ticket: number): boolean {
    this.outstanding--;
    return ticket === this.newest;
  }

  get inFlight(): boolean {
    return this.outstanding > 0;
  }
}
