import { withBaseStyles } from '../records';
import own from './Manager.module.css';

export default withBaseStyles(own);
