// Public entry of this folder: other folders import only from here.
export {
  teamApi,
  scopeApi,
  capabilitiesApi,
  managesTeam,
  isTeamRole,
  ROLE_LABELS,
  type TeamRole,
  type TeamSummary,
  type TeamDetail,
  type TeamMember,
  type InviteResult,
  type ShareScope,
} from './teamApi';
export { TeamTab } from './TeamTab';
export { CapabilitiesTab } from './CapabilitiesTab';
export { filterCapabilities, readCapabilities } from './teamRules';
