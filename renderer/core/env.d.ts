// Build-time settings injected by the bundler.
declare const __ORVANE_DEFAULT_API_URL__: string;

declare module '*.css?inline' {
  const css: string;
  export default css;
}
