// Public entry of this folder: other folders import only from here.
export { DataSourcesTab } from './DataSourcesTab';
