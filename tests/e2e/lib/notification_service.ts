// A stand-in for the desktop's notification service on the session bus: it
// keeps every notification the app shows and plays the user clicking one.
// It also hears the launcher-entry badge signal.
import dbus from 'dbus-next';

const { Message } = dbus;
const NAME = 'org.freedesktop.Notifications';
const PATH = '/org/freedesktop/Notifications';

export interface ShownNotification {
  id: number;
  appName: string;
  replacesId: number;
  summary: string;
  body: string;
  actions: string[];
  hints: Record<string, unknown>;
}

export class NotificationService {
  readonly shown: ShownNotification[] = [];
  readonly badges: { count: number; visible: boolean }[] = [];
  private nextId = 1;
  private constructor(
    private readonly bus: dbus.MessageBus,
    private readonly capabilities: string[],
  ) {}

  static async start(options: { capabilities?: string[] } = {}): Promise<NotificationService> {
    const bus = dbus.sessionBus();
    const service = new NotificationService(bus, options.capabilities ?? ['actions', 'body', 'body-markup']);
    bus.addMethodHandler((msg: dbus.Message) => service.onCall(msg));
    bus.on('message', (msg: dbus.Message) => service.onMessage(msg));
    const got = await bus.requestName(NAME, 4 /* do not queue */);
    if (got !== 1) throw new Error(`${NAME} is already taken on this bus`);
    await bus.call(
      new Message({
        destination: 'org.freedesktop.DBus',
        path: '/org/freedesktop/DBus',
        interface: 'org.freedesktop.DBus',
        member: 'AddMatch',
        signature: 's',
        body: ["type='signal',interface='com.canonical.Unity.LauncherEntry',member='Update'"],
      }),
    );
    return service;
  }

  private onCall(msg: dbus.Message): boolean {
    if (msg.path !== PATH || msg.interface !== NAME) return false;
    switch (msg.member) {
      case 'GetCapabilities':
        this.bus.send(Message.newMethodReturn(msg, 'as', [this.capabilities]));
        return true;
      case 'GetServerInformation':
        this.bus.send(Message.newMethodReturn(msg, 'ssss', ['stand-in', 'tests', '1', '1.2']));
        return true;
      case 'Notify': {
        const [appName, replacesId, , summary, body, actions, hints] = msg.body as [
          string,
          number,
          string,
          string,
          string,
          string[],
          Record<string, dbus.Variant>,
        ];
        const id = replacesId !== 0 ? replacesId : this.nextId++;
        const plainHints = Object.fromEntries(Object.entries(hints).map(([k, v]) => [k, v.value]));
        this.shown.push({ id, appName, replacesId, summary, body, actions, hints: plainHints });
        this.bus.send(Message.newMethodReturn(msg, 'u', [id]));
        return true;
      }
      case 'CloseNotification':
        this.bus.send(Message.newMethodReturn(msg, '', []));
        return true;
      default:
        return false;
    }
  }

  private onMessage(msg: dbus.Message): void {
    if (msg.type !== dbus.MessageType.SIGNAL) return;
    if (msg.interface !== 'com.canonical.Unity.LauncherEntry' || msg.member !== 'Update') return;
    const props = msg.body[1] as Record<string, dbus.Variant>;
    this.badges.push({ count: Number(props.count?.value ?? 0), visible: props['count-visible']?.value === true });
  }

  // The user clicks the notification, as the service reports it: the token for bringing a window forward
  // first, when one is given, then the action.
  click(id: number, activationToken?: string): void {
    if (activationToken) this.bus.send(Message.newSignal(PATH, NAME, 'ActivationToken', 'us', [id, activationToken]));
    this.bus.send(Message.newSignal(PATH, NAME, 'ActionInvoked', 'us', [id, 'default']));
    this.bus.send(Message.newSignal(PATH, NAME, 'NotificationClosed', 'uu', [id, 2]));
  }

  stop(): void {
    this.bus.disconnect();
  }
}
