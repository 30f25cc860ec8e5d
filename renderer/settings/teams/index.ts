// Public entry of this folder: other folders import only from here.
export {
  teamApi,
  scopeApi,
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
