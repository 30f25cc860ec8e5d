import type { ComponentType } from 'react';

export type CustomBlockComponent = ComponentType<Record<string, unknown>>;

const registry = new Map<string, CustomBlockComponent>();

/** Adds a renderer for `custom` blocks of that name. */
export function registerCustomBlock(name: string, component: CustomBlockComponent): void {
  registry.set(name, component);
}

export function customBlock(name: string): CustomBlockComponent | undefined {
  return registry.get(name);
}
