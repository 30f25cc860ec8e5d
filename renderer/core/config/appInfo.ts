/** The interface's own version, shown in settings and sent in "pc:hello" (not the host's version). */
export const INTERFACE_VERSION = '0.5.44';
