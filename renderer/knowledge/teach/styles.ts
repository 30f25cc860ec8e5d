import { withBaseStyles } from '../records';
import own from './Teach.module.css';

export default withBaseStyles(own);
