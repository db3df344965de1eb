import { fakeServerJar, serviceFixtureExecutable } from "./buildFolder";
import { LineProcess } from "./lineProcess";

/** The loopback stand-in for every public service. Each download it offers is the fake server. */
export class Services {
  private constructor(
    private readonly fixture: LineProcess,
    /** The variables that point the application at these services. */
    readonly environment: Record<string, string>,
  ) {}

  static async start(temporaryFolder: string): Promise<Services> {
    const env = { ...process.env, TMPDIR: temporaryFolder };
    const fixture = new LineProcess(serviceFixtureExecutable, [fakeServerJar], { env });
    return new Services(fixture, JSON.parse(await fixture.readLine()));
  }

  /** Sends one of the commands listed in tests/fixtures/services_program/main.cpp and gives its answer. */
  async send<Answer = unknown>(command: string): Promise<Answer> {
    this.fixture.writeLine(command);
    const answer = JSON.parse(await this.fixture.readLine());
    if (!answer.ok) throw new Error(answer.error);
    return answer;
  }

  stop(): Promise<void> {
    return this.fixture.stop();
  }
}
