// A stand-in for the desktop's tray host on the session bus: it accepts
// status-notifier items as a panel does and lets a test read an item and
// click its menu entries through the menu protocol.
import dbus from 'dbus-next';

const { Message, Variant } = dbus;
const WATCHER = 'org.kde.StatusNotifierWatcher';

export interface TrayItem {
  sender: string;
  path: string;
}

export interface MenuEntry {
  id: number;
  label: string;
}

export class TrayHost {
  readonly items: TrayItem[] = [];
  private constructor(private readonly bus: dbus.MessageBus) {}

  static async start(): Promise<TrayHost> {
    const bus = dbus.sessionBus();
    const host = new TrayHost(bus);
    bus.addMethodHandler((msg: dbus.Message) => host.onCall(msg));
    await bus.requestName(WATCHER, 0);
    return host;
  }

  private onCall(msg: dbus.Message): boolean {
    if (msg.path !== '/StatusNotifierWatcher') return false;
    if (msg.interface === WATCHER && msg.member === 'RegisterStatusNotifierItem') {
      const service = String(msg.body[0]);
      const item = service.startsWith('/')
        ? { sender: msg.sender, path: service }
        : { sender: service, path: '/StatusNotifierItem' };
      this.items.push(item);
      this.bus.send(Message.newMethodReturn(msg, '', []));
      this.bus.send(
        Message.newSignal('/StatusNotifierWatcher', WATCHER, 'StatusNotifierItemRegistered', 's', [service]),
      );
      return true;
    }
    if (msg.interface === WATCHER && msg.member === 'RegisterStatusNotifierHost') {
      this.bus.send(Message.newMethodReturn(msg, '', []));
      return true;
    }
    if (msg.interface === 'org.freedesktop.DBus.Properties') {
      const props: Record<string, dbus.Variant> = {
        IsStatusNotifierHostRegistered: new Variant('b', true),
        ProtocolVersion: new Variant('i', 0),
        RegisteredStatusNotifierItems: new Variant(
          'as',
          this.items.map((i) => i.sender),
        ),
      };
      if (msg.member === 'Get') {
        this.bus.send(Message.newMethodReturn(msg, 'v', [props[String(msg.body[1])] ?? new Variant('s', '')]));
      } else {
        this.bus.send(Message.newMethodReturn(msg, 'a{sv}', [props]));
      }
      return true;
    }
    if (msg.interface === 'org.freedesktop.DBus.Introspectable') {
      this.bus.send(Message.newMethodReturn(msg, 's', ['<node/>']));
      return true;
    }
    return false;
  }

  private async call(
    item: TrayItem,
    path: string,
    iface: string,
    member: string,
    signature = '',
    body: unknown[] = [],
  ) {
    const reply = await this.bus.call(
      new Message({ destination: item.sender, path, interface: iface, member, signature, body }),
    );
    return reply?.body ?? [];
  }

  async property(item: TrayItem, name: string): Promise<unknown> {
    const [value] = await this.call(item, item.path, 'org.freedesktop.DBus.Properties', 'Get', 'ss', [
      'org.kde.StatusNotifierItem',
      name,
    ]);
    return (value as dbus.Variant).value;
  }

  // The icon pictures the item carries, ARGB32 big-endian as the protocol has them.
  async iconPixmaps(item: TrayItem): Promise<{ width: number; height: number; argb: Buffer }[]> {
    const list = (await this.property(item, 'IconPixmap')) as [number, number, Buffer][];
    return list.map(([width, height, argb]) => ({ width, height, argb: Buffer.from(argb) }));
  }

  // The tooltip's title line.
  async tooltipTitle(item: TrayItem): Promise<string> {
    const [, , title] = (await this.property(item, 'ToolTip')) as [string, unknown, string, string];
    return title;
  }

  async menu(item: TrayItem): Promise<MenuEntry[]> {
    const menuPath = String(await this.property(item, 'Menu'));
    const [, layout] = await this.call(item, menuPath, 'com.canonical.dbusmenu', 'GetLayout', 'iias', [0, -1, []]);
    const entries: MenuEntry[] = [];
    const walk = (node: [number, Record<string, dbus.Variant>, dbus.Variant[]]) => {
      const [id, props, children] = node;
      if (props.label) entries.push({ id, label: String(props.label.value) });
      for (const child of children) walk(child.value as [number, Record<string, dbus.Variant>, dbus.Variant[]]);
    };
    walk(layout as [number, Record<string, dbus.Variant>, dbus.Variant[]]);
    return entries;
  }

  async click(item: TrayItem, entry: MenuEntry): Promise<void> {
    const menuPath = String(await this.property(item, 'Menu'));
    await this.call(item, menuPath, 'com.canonical.dbusmenu', 'Event', 'isvu', [
      entry.id,
      'clicked',
      new Variant('s', ''),
      0,
    ]);
  }

  // True once the item's owner has left the bus (its process has ended).
  async gone(item: TrayItem): Promise<boolean> {
    const reply = await this.bus.call(
      new Message({
        destination: 'org.freedesktop.DBus',
        path: '/org/freedesktop/DBus',
        interface: 'org.freedesktop.DBus',
        member: 'NameHasOwner',
        signature: 's',
        body: [item.sender],
      }),
    );
    return reply?.body[0] === false;
  }

  stop(): void {
    this.bus.disconnect();
  }
}
