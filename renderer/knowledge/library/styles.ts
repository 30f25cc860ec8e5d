import { withBaseStyles } from '../records';
import own from './Library.module.css';

export default withBaseStyles(own);
